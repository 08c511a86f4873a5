/*
 * Backs the user centre by reading the profile, VIP and coin values straight from the session's
 * user record, so it holds no copy that could go stale. The session's signals are passed on as
 * userChanged, which makes the views read those values again. Menu taps change state.selectedIndex
 * and report the page, and the sub-views' controllers are created on request under the route id
 * stored by onInit. onInit therefore has to run before the first of them is asked for.
 */
#include "MineLogic.h"

#include "AppControl.h"
#include "Config.h"
#include "DateUtil.h"
#include "Router.h"

MineLogic::MineLogic(QObject* parent) : Controller(parent), _appControl(AppControl::instance()) {}

void MineLogic::onInit() {
    if (const Router::Entry* route = Router::instance().current()) _routeId = route->id;
    // Both signals are connected before the record is requested below, so its arrival cannot be
    // missed.
    connect(_appControl->session(), &Session::userInfoChanged, this, &MineLogic::userChanged);
    connect(_appControl->session(), &Session::loginStateViewUpdate, this, &MineLogic::userChanged);
    _appControl->session()->getUserInfo(false);
    _appControl->onEnterPage(QStringLiteral("mine-0"), QStringLiteral("mine-") + state.menuTitles.first());
}

// Absent expiry gives an empty string; a date already past still gives the full line, as it is not
// compared with today.
QString MineLogic::vipLine(const std::optional<qint64>& vipExpireDate) {
    if (!vipExpireDate) return {};
    return QStringLiteral("会员") + DateUtil::int2TimeStr(*vipExpireDate) + QStringLiteral("到期");
}

void MineLogic::selectMenu(int index) {
    // The range check also protects the title lookup below. Selecting entry 2 reports the id
    // mine-2 together with that entry's title.
    if (index == state.selectedIndex || index < 0 || index >= state.menuTitles.size()) return;
    state.selectedIndex = index;
    emit selectedIndexChanged();
    _appControl->onEnterPage(QStringLiteral("mine-") + QString::number(index),
                             QStringLiteral("mine-") + state.menuTitles.at(index));
}

void MineLogic::onClickCoin() {
    _appControl->store()->showCoinDialog(true);
}

void MineLogic::onClickVip() {
    _appControl->store()->showVipDialog(true);
}

void MineLogic::logout() {
    _appControl->session()->logout();
}

void MineLogic::openLogin() {
    _appControl->showLoginDialog();
}

HistoryLogic* MineLogic::historyLogic() {
    // put returns the controller registered for this route, so repeated calls keep its data.
    return subLogic<HistoryLogic>(_routeId);
}

CollectLogic* MineLogic::collectLogic() {
    return subLogic<CollectLogic>(_routeId);
}

OrderLogic* MineLogic::orderLogic() {
    OrderLogic* logic = subLogic<OrderLogic>(_routeId);
    // The order controller also needs the route id itself, so it is set on every call, before the
    // caller gets the pointer.
    logic->routeId = _routeId;
    return logic;
}

UseCoinLogic* MineLogic::useCoinLogic() {
    return subLogic<UseCoinLogic>(_routeId);
}

ServiceLogic* MineLogic::serviceLogic() {
    return subLogic<ServiceLogic>(_routeId);
}

SettingLogic* MineLogic::settingLogic() {
    return subLogic<SettingLogic>(_routeId);
}

void MineLogic::setSearchText(const QString& text) {
    if (state.searchController == text) return;
    state.searchController = text;
    emit searchTextChanged();
}

QString MineLogic::nickname() const {
    return _appControl->session()->userInfo().nickname.value_or(QString());
}

QString MineLogic::avatar() const {
    const QString avatar = _appControl->session()->userInfo().avatar.value_or(QString());
    // A missing picture and an empty one are treated alike: both give the default avatar.
    return avatar.isEmpty() ? Config::instance().pictureHost + QStringLiteral("/avatar.webp") : avatar;
}

QString MineLogic::vipText() const {
    return vipLine(_appControl->session()->userInfo().vipExpireDate);
}

bool MineLogic::isVip() const {
    return _appControl->isVip();
}

qint64 MineLogic::coinQty() const {
    // A record without a balance shows 0, as it does for the free coins.
    return _appControl->session()->userInfo().coinQty.value_or(0);
}

qint64 MineLogic::freeCoinQty() const {
    return _appControl->session()->userInfo().freeCoinQty.value_or(0);
}
