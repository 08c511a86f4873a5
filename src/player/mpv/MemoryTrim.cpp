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
}

void MemoryTrim::setActive(bool active) {
    if (active == _timer.isActive()) return;
    if (active)
        _timer.start();
    else
        _timer.stop();
}
