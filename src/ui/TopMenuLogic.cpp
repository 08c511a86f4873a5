/*
 * Backs the top bar: it splits the shared menus into a bar list and a pop-up list, sizes and cuts
 * the hot list, and turns taps into router calls. The split is taken again at each route change,
 * and the route's name, read afresh through page(), decides whether search and user centre are
 * pushed over home or replace the current page. The hot list is laid out in two steps: hotHeight
 * turns the history count into a height, and hotTitles takes that height back to decide how many
 * titles to show.
 */
#include "TopMenuLogic.h"

#include <QQmlEngine>

#include "AppControl.h"
#include "Router.h"

namespace {
constexpr int aloneHeight = 498;
constexpr int shortHistoryHeight = 422;
constexpr int longHistoryHeight = 376;

}  // namespace

TopMenuLogic::TopMenuLogic() {
    connect(&Router::instance(), &Router::currentChanged, this, [this] {
        _takeMenus();
        emit pageChanged();
    });
    // The signal tells only of later route changes, so the menus of the moment are taken here.
    _takeMenus();
}

// Both models are refilled on each call, but menusChanged goes out only when the "全部" entry
// appears or vanishes. Without an AppControl the lists are empty.
void TopMenuLogic::_takeMenus() {
    AppControl* app = AppControl::instance();
    const QList<MenuData> all = app ? app->catalogue()->menuList : QList<MenuData>();
    _menus.setMenus(menuEntries(all));
    _moreMenus.setMenus(moreEntries(all));
    if (_hasAll == hasAllEntry(all)) return;
    _hasAll = hasAllEntry(all);
    emit menusChanged();
}

TopMenuLogic::Page TopMenuLogic::pageOf(const QString& routeName) {
    if (routeName == QLatin1String("/home")) return Page::Home;
    if (routeName == QLatin1String("/video")) return Page::Video;
    if (routeName == QLatin1String("/search")) return Page::Search;
    if (routeName == QLatin1String("/mine")) return Page::Mine;
    return Page::Other;
}

TopMenuLogic::Page TopMenuLogic::page() const {
    return pageOf(Router::instance().currentName());
}

TopMenuLogic& TopMenuLogic::instance() {
    static TopMenuLogic logic;
    return logic;
}

TopMenuLogic* TopMenuLogic::create(QQmlEngine*, QJSEngine*) {
    // The instance is a function static, so the QML engine must not take ownership and delete it.
    QQmlEngine::setObjectOwnership(&instance(), QQmlEngine::CppOwnership);
    return &instance();
}

QList<MenuData> TopMenuLogic::menuEntries(const QList<MenuData>& menus) {
    // mid() stops at the end of the list, so three channels give three.
    return menus.mid(0, shownChannels);
}

QList<MenuData> TopMenuLogic::moreEntries(const QList<MenuData>& menus) {
    return menus.size() > shownChannels ? menus.mid(shownChannels) : QList<MenuData>();
}

int TopMenuLogic::hotListHeight(int historyCount) {
    if (historyCount == 0) return aloneHeight;
    return historyCount < 3 ? shortHistoryHeight : longHistoryHeight;
}

// Heights are compared exactly: a value other than 422 or 376 gives the whole list.
QList<PlayletContentInfoData> TopMenuLogic::hotEntries(const QList<PlayletContentInfoData>& hot, int height) {
    // The cut applies to the rows shown only: the shared hot list stays whole for a later pop-up.
    if (height == shortHistoryHeight) return hot.mid(0, 8);
    if (height == longHistoryHeight) return hot.mid(0, 7);
    return hot;
}

// Ranks count from 1; outside 1 to 3 the colour is white at 77 of 255 opacity, about 30 %.
QColor TopMenuLogic::topColor(int rank) {
    switch (rank) {
        case 1:
            return QColor(0xEB, 0x46, 0x26);
        case 2:
            return QColor(0xED, 0x6B, 0x2D);
        case 3:
            return QColor(0xF4, 0xB7, 0x3F);
        default:
            return QColor(255, 255, 255, 77);
    }
}

int TopMenuLogic::hotHeight(int historyCount) const {
    return hotListHeight(historyCount);
}

QStringList TopMenuLogic::hotTitles(int height) const {
    QStringList titles;
    // A drama without a title still takes a row, as empty text, so that row numbers keep matching
    // the list openHot looks in.
    for (const PlayletContentInfoData& drama :
         hotEntries(AppControl::instance()->catalogue()->hotSearchList, height))
        titles.append(drama.title.value_or(QString()));
    return titles;
}

void TopMenuLogic::goHome() {
    Router::instance().replace(QStringLiteral("/home"));
}

void TopMenuLogic::openChannel(qint64 columnId, const QString& title) {
    Router::instance().replace(QStringLiteral("/home"),
                               {{QStringLiteral("title"), title}, {QStringLiteral("columnId"), columnId}});
}

bool TopMenuLogic::search(const QString& keyword) {
    // Recorded before the page is checked, so a search made on the search page reaches the history
    // too.
    AppControl::instance()->historyAdd(keyword);
    if (page() == Page::Search) return false;
    _openSearch(keyword);
    return true;
}

void TopMenuLogic::openHistoryKeyword(const QString& keyword) {
    _openSearch(keyword);
}

void TopMenuLogic::_openSearch(const QString& keyword) {
    const QVariantMap arguments{{QStringLiteral("text"), keyword}};
    if (page() == Page::Home)
        Router::instance().push(QStringLiteral("/search"), arguments);
    else
        Router::instance().replace(QStringLiteral("/search"), arguments);
}

void TopMenuLogic::clearHistory() {
    AppControl::instance()->catalogue()->clearHistory();
}

void TopMenuLogic::openHot(int index) {
    const QList<PlayletContentInfoData>& hot = AppControl::instance()->catalogue()->hotSearchList;
    // Checked against the whole hot list, not the cut one; the cut keeps the front, so a shown
    // row's number is valid here as it stands.
    if (index < 0 || index >= hot.size()) return;
    const PlayletContentInfoData& drama = hot[index];
    const QString key = drama.unionKey.value_or(QString());
    // On the video page itself the drama changes in place.
    Router::instance().showInPlace(
        QStringLiteral("/video"), {{QStringLiteral("dramaKey"), key},
                                   {QStringLiteral("dramaName"), drama.title.value_or(QString())},
                                   {QStringLiteral("dramaId"), drama.id ? QVariant(*drama.id) : QVariant()}});
}

void TopMenuLogic::openUserCentre() {
    // On the user centre itself the avatar does nothing: the user is already there.
    if (page() == Page::Mine) return;
    if (page() == Page::Home)
        Router::instance().push(QStringLiteral("/mine"));
    else
        Router::instance().replace(QStringLiteral("/mine"));
}

void TopMenuLogic::logout() {
    AppControl::instance()->session()->logout();
}
