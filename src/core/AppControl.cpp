/*
 * Gives QML and C++ the same registered controller, and holds the playback switches and the
 * current page. Entering a page reports the one left, then the new one.
 */
#include "AppControl.h"

#include <QQmlEngine>

#include "ControllerRegistry.h"
#include "MarkUtils.h"

AppControl::AppControl(QObject* parent) : Controller(parent) {}

AppControl* AppControl::instance() {
    return ControllerRegistry::instance().find<AppControl>();
}

AppControl* AppControl::create(QQmlEngine*, QJSEngine*) {
    AppControl* control = instance();
    // Without this the QML engine could delete an object it doesn't own.
    QQmlEngine::setObjectOwnership(control, QQmlEngine::CppOwnership);
    return control;
}

void AppControl::setContinuousPlay(bool on) {
    if (_continuousPlay == on) return;
    _continuousPlay = on;
    emit continuousPlayChanged();
}

void AppControl::setAutoUnlock(bool on) {
    if (_autoUnlock == on) return;
    _autoUnlock = on;
    emit autoUnlockChanged();
}

void AppControl::onReady() {
    _store.getVIPList();
    _store.getCoinList();
}

void AppControl::onEnterPage(const QString& pageId, const QString& pageName) {
    const QString previousId = currentPageId;
    const QString previousName = currentPageName;
    const QDateTime enteredAt = _session.now();
    // Milliseconds on the page being left: entered at 10:00:00 and left at 10:00:05 gives 5000.
    // The first page entered has no start time and gives 0.
    const qint64 liveTime = startTime ? startTime->msecsTo(enteredAt) : 0;
    currentPageName = pageName;
    currentPageId = pageId;
    startTime = enteredAt;
    MarkUtils::selfPageLog(1, QString(), liveTime, previousId, previousName);
    MarkUtils::selfPageLog(0, previousName, 0, pageId, pageName);
}
