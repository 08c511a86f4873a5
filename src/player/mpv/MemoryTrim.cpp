/*
 * A repeating and a single-shot timer both lead to trimSoon, which does nothing without glibc.
 */
#include "MemoryTrim.h"

#include <QThreadPool>
#ifdef __GLIBC__
#include <malloc.h>
#endif

void MemoryTrim::trimSoon() {
#ifdef __GLIBC__
    QThreadPool::globalInstance()->start([] { malloc_trim(0); });
#endif
}

MemoryTrim::MemoryTrim(QObject* parent) : QObject(parent) {
    _timer.setInterval(intervalMs);
    connect(&_timer, &QTimer::timeout, this, &MemoryTrim::trimSoon);
    _settle.setSingleShot(true);
    _settle.setInterval(settleMs);
    connect(&_settle, &QTimer::timeout, this, &MemoryTrim::trimSoon);
}

void MemoryTrim::setActive(bool active) {
    // A repeated call must not restart a running timer: that would put off its next round.
    if (active == _timer.isActive()) return;
    if (active) {
        _timer.start();
        settle();
    } else {
        // A settle already pending still fires after this.
        _timer.stop();
    }
}

void MemoryTrim::settle() {
    _settle.start();
}
