/*
 * Answers the root MPRIS interface: name and desktop entry come from QGuiApplication, and a
 * request to raise goes to the media session.
 */
#include "MprisRootAdaptor.h"

#include <QGuiApplication>

#include "MediaSession.h"

MprisRootAdaptor::MprisRootAdaptor(QObject* parent, MediaSession* session)
    : QDBusAbstractAdaptor(parent), _session(session) {}

QString MprisRootAdaptor::identity() const {
    return QGuiApplication::applicationDisplayName();
}

QString MprisRootAdaptor::desktopEntry() const {
    return QGuiApplication::desktopFileName();
}

void MprisRootAdaptor::Raise() {
    _session->raise();
}
