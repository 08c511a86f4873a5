/*
 * Works out whether anything of a window can be seen, from Qt's window events and, under X11, from
 * the server's visibility notices. Both paths end in update(), which recomputes one flag from the
 * window's state and m_covered and signals only a change. setWindow() moves both filters over to
 * the new window. The native filter hears the whole application's events, so it picks out its
 * window by id.
 */
#include "WindowExposure.h"

#include <xcb/xcb.h>

#include <QEvent>
#include <QGuiApplication>
#include <QPlatformSurfaceEvent>
#include <memory>

WindowExposure::WindowExposure(QObject* parent) : QObject(parent) {}

WindowExposure::~WindowExposure() {
    // At shutdown the application object can be gone before this one.
    if (QCoreApplication::instance()) QCoreApplication::instance()->removeNativeEventFilter(this);
}

void WindowExposure::setWindow(QWindow* window) {
    if (window == m_window) return;
    if (m_window) m_window->removeEventFilter(this);
    // Removing a filter that is not installed does nothing, so the first window needs no special
    // case.
    QCoreApplication::instance()->removeNativeEventFilter(this);
    m_window = window;
    // Being covered belonged to the old window. Without X11 nothing sets this again, so such a
    // window never counts as covered.
    m_covered = false;
    if (m_window) {
        m_window->installEventFilter(this);
        // winId() would force a native window into being. One that has no handle yet is taken up
        // in eventFilter() when its surface is created.
        if (m_window->handle()) watchCovering();
    }
    emit windowChanged();
    update();
}

// Qt's X11 backend keeps drawing a window that other windows cover; the server tells when it is fully
// covered if the window asks for visibility changes.
void WindowExposure::watchCovering() {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection()) return;
    xcb_connection_t* connection = x11->connection();
    const auto id = static_cast<xcb_window_t>(m_window->winId());
    const std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&free)> attributes(
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, id), nullptr),
        &free);
    if (!attributes) return;
    if (!(attributes->your_event_mask & XCB_EVENT_MASK_VISIBILITY_CHANGE)) {
        // The server replaces this connection's whole mask, so Qt's own bits must be kept or the
        // window would lose its input and expose events.
        const uint32_t mask = attributes->your_event_mask | XCB_EVENT_MASK_VISIBILITY_CHANGE;
        xcb_change_window_attributes(connection, id, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(connection);
    }
    // Qt drops an earlier registration of the same filter first, so a second surface does not
    // install it twice.
    QCoreApplication::instance()->installNativeEventFilter(this);
}

bool WindowExposure::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (!m_window || eventType != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit only marks an event sent by another client; the type is in the other seven.
    if ((event->response_type & ~0x80) != XCB_VISIBILITY_NOTIFY) return false;
    const auto* visibility = static_cast<const xcb_visibility_notify_event_t*>(message);
    if (visibility->window != static_cast<xcb_window_t>(m_window->winId())) return false;
    m_covered = visibility->state == XCB_VISIBILITY_FULLY_OBSCURED;
    update();
    // False passes the event on to Qt, which still has to handle it.
    return false;
}

bool WindowExposure::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::Expose:
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::WindowStateChange:
            update();
            break;
        case QEvent::PlatformSurface:
            // A new native window: covering is asked of it again.
            if (static_cast<QPlatformSurfaceEvent*>(event)->surfaceEventType() ==
                QPlatformSurfaceEvent::SurfaceCreated)
                watchCovering();
            break;
        default:
            break;
    }
    return QObject::eventFilter(watched, event);
}

void WindowExposure::update() {
    const bool shown = m_window && m_window->isVisible() && m_window->isExposed() &&
                       m_window->visibility() != QWindow::Minimized && !m_covered;
    if (shown == m_shown) return;
    m_shown = shown;
    emit shownChanged();
}
