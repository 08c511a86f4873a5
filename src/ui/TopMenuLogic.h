#pragma once

#include <QtQml/qqmlregistration.h>

#include <QColor>
#include <QObject>

#include "MenuEntity.h"
#include "MenuListModel.h"
#include "PlayletContentInfoEntity.h"

class AppControl;
class QQmlEngine;
class QJSEngine;

// The decisions of the top bar every page carries: which channels show, the search and its history, the
// hot list of the search pop-up and where each tap leads. The bar itself (TopMenu.qml) only draws them.
class TopMenuLogic : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // The page on top, which decides how the bar looks and where its taps lead.
    Q_PROPERTY(Page page READ page NOTIFY pageChanged)
    // The channels in the bar and in the "全部" pop-up, taken from the shared menus whenever the page
    // changes.
    Q_PROPERTY(MenuListModel* menus READ menus CONSTANT)
    Q_PROPERTY(MenuListModel* moreMenus READ moreMenus CONSTANT)
    Q_PROPERTY(bool hasAll READ hasAll NOTIFY menusChanged)
public:
    enum class Page { Home, Video, Search, Mine, Other };
    Q_ENUM(Page)
    static Page pageOf(const QString& routeName);
    Page page() const;

    static TopMenuLogic& instance();
    static TopMenuLogic* create(QQmlEngine*, QJSEngine*);

    static constexpr int shownChannels = 5;

    // The channels shown in the bar: all of up to five, else the first five.
    static QList<MenuData> menuEntries(const QList<MenuData>& menus);
    // "全部" shows from five channels on; its pop-up holds the channels from the sixth on.
    static bool hasAllEntry(const QList<MenuData>& menus) { return menus.size() >= shownChannels; }
    static QList<MenuData> moreEntries(const QList<MenuData>& menus);
    // Height of the hot list: 498 alone, 422 under fewer than three history keywords, 376 under more.
    static int hotListHeight(int historyCount);
    // The hot dramas shown at that height: the first 8 at 422, the first 7 at 376, else all.
    static QList<PlayletContentInfoData> hotEntries(const QList<PlayletContentInfoData>& hot, int height);
    static QColor topColor(int rank);

    MenuListModel* menus() { return &_menus; }
    MenuListModel* moreMenus() { return &_moreMenus; }
    bool hasAll() const { return _hasAll; }
    // The pop-up's hot list under that many history keywords, and the titles it shows at its height.
    Q_INVOKABLE int hotHeight(int historyCount) const;
    Q_INVOKABLE QStringList hotTitles(int height) const;
    Q_INVOKABLE QColor rankColor(int rank) const { return topColor(rank); }

    // Taps.
    Q_INVOKABLE void goHome();
    Q_INVOKABLE void openChannel(qint64 columnId, const QString& title);
    // Adds the keyword to the history and, off the search page, opens "/search" (pushed on the home page,
    // replacing elsewhere). Returns whether the box is to be emptied.
    Q_INVOKABLE bool search(const QString& keyword);
    Q_INVOKABLE void openHistoryKeyword(const QString& keyword);
    Q_INVOKABLE void clearHistory();
    // On the video page the open page loads the drama in place; elsewhere the page is replaced by it.
    Q_INVOKABLE void openHot(int index);
    // The avatar: the user centre, pushed over the home page, replacing any other page.
    Q_INVOKABLE void openUserCentre();
    Q_INVOKABLE void logout();

signals:
    void pageChanged();
    void menusChanged();

private:
    TopMenuLogic();
    void _openSearch(const QString& keyword);
    void _takeMenus();

    MenuListModel _menus;
    MenuListModel _moreMenus;
    bool _hasAll = false;
};
