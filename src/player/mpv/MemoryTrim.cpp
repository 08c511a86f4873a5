#include "MemoryTrim.h"

#include <QThreadPool>
#ifdef __GLIBC__
#include <malloc.h>
#endif

MemoryTrim::MemoryTrim(QObject* parent) : QObject(parent) {
    _timer.setInterval(intervalMs);
    // Off the user's thread: trimming walks every pool, a few milliseconds.
    connect(&_timer, &QTimer::timeout, this, [] {
#ifdef __GLIBC__
        QThreadPool::globalInstance()->start([] { malloc_trim(0); });
#endif
    });
}

void MemoryTrim::setActive(bool active) {
    if (active == _timer.isActive()) return;
    if (active)
        _timer.start();
    else
        _timer.stop();
}
