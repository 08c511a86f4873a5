#pragma once

#include <QtQml/qqmlregistration.h>

#include <QDateTime>
#include <QList>
#include <QStringList>
#include <functional>
#include <optional>

#include "MenuEntity.h"
#include "PlayletContentInfoEntity.h"
#include "PurchaseHelper.h"

class QQmlEngine;
class QJSEngine;

// The one controller that lives for the whole run: session, menus, hot lists, search history, the playback
// switches and the page-tracking position.
class AppControl : public PurchaseHelper {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool continuousPlay READ continuousPlay WRITE setContinuousPlay NOTIFY continuousPlayChanged)
    Q_PROPERTY(bool autoUnlock READ autoUnlock WRITE setAutoUnlock NOTIFY autoUnlockChanged)
public:
    // No default constructor: QML would make a second controller instead of taking this one from create().
    explicit AppControl(QObject* parent);

    // The registered instance, for QML.
    static AppControl* create(QQmlEngine*, QJSEngine*);
    static AppControl* instance();

    std::optional<QDateTime> startTime;
    QString currentPageId = QStringLiteral("0");
    QString currentPageName = QStringLiteral("home-0");
    QList<MenuData> menuList;
    QList<PlayletContentInfoData> hotList;
    QList<PlayletContentInfoData> hotSearchList;
    QStringList searchHistory;

    bool continuousPlay() const { return _continuousPlay; }
    void setContinuousPlay(bool on);
    bool autoUnlock() const { return _autoUnlock; }
    void setAutoUnlock(bool on);

    void onReady() override;
    void onEnterPage(const QString& pageId, const QString& pageName);
    void historyAdd(const QString& keyword);
    void tokenExpired();

signals:
    void continuousPlayChanged();
    void autoUnlockChanged();

private:
    bool _continuousPlay = true;
    bool _autoUnlock = false;
};
