/*
 * Sets up a frameless window at its starting size and place, and brings an existing one back to
 * the front.
 */
#include "WindowUtil.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

void WindowUtil::init(QWindow* window) {
    const QSize size(1280, 720);
    window->setMinimumSize(size);
    window->resize(size);
    window->setTitle(QStringLiteral("糖栗果视频"));
    window->setFlag(Qt::FramelessWindowHint, true);
    if (QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // Adding the area's origin keeps the window on its own screen: a 1920 × 1040 area at 0,0
        // puts it at 320,160.
        window->setPosition(area.x() + (area.width() - size.width()) / 2,
                            area.y() + (area.height() - size.height()) / 2);
    }
    window->show();
    window->requestActivate();
}

void WindowUtil::raise(QWindow* window) {
    // Clears only the minimised bit, so a maximised window stays maximised.
    window->setWindowStates(window->windowStates() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->requestActivate();
}
