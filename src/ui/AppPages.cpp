/*
 * Tables that tie route names and dialog kinds to their QML views. Each route also carries a
 * function that gets the page's controller from ControllerRegistry, creating it with the factory
 * passed along. Nothing is built while the tables are made; controllers come into being only when
 * a route's function is called.
 */
#include "AppPages.h"

#include "ControllerRegistry.h"
#include "HomePageLogic.h"
#include "MineLogic.h"
#include "SearchLogic.h"
#include "VideoLogic.h"

namespace {
// T must be default-constructible and derive from Controller. The route id goes to the registry
// along with the factory, unlike in homeRoute, which leaves the id out.
template <class T>
Router::Route route(const char* name, const char* page) {
    return {QString::fromLatin1(name), QUrl(QString::fromLatin1(page)), [](int routeId) -> Controller* {
                return ControllerRegistry::instance().put<T>([] { return new T; }, routeId);
            }};
}

// One home controller per run: coming back to "/home" (logo, sign-out) keeps what it loaded.
Router::Route homeRoute() {
    return {QStringLiteral("/home"), QUrl(QStringLiteral("qrc:/qt/qml/Tangliguo/Home/HomePage.qml")),
            [](int) -> Controller* {
                return ControllerRegistry::instance().put<HomePageLogic>([] { return new HomePageLogic; });
            }};
}
}  // namespace

std::vector<Router::Route> AppPages::routes() {
    return {
        homeRoute(),
        route<MineLogic>("/mine", "qrc:/qt/qml/Tangliguo/Mine/MinePage.qml"),
        route<VideoLogic>("/video", "qrc:/qt/qml/Tangliguo/Video/VideoDetailPage.qml"),
        route<SearchLogic>("/search", "qrc:/qt/qml/Tangliguo/Search/SearchPage.qml"),
    };
}

std::map<DialogHost::Dialog, QUrl> AppPages::dialogs() {
    using D = DialogHost::Dialog;
    // Paths are relative to the module root: "Login/LoginView.qml" becomes
    // "qrc:/qt/qml/Tangliguo/Login/LoginView.qml".
    const auto view = [](const char* path) {
        return QUrl(QStringLiteral("qrc:/qt/qml/Tangliguo/") + QLatin1String(path));
    };
    return {
        {D::Login, view("Login/LoginView.qml")},
        {D::Captcha, view("Login/BlockPuzzleCaptchaView.qml")},
        {D::Coin, view("Dialogs/CoinDialog.qml")},
        {D::Vip, view("Dialogs/VipDialog.qml")},
        {D::UnlockConfirm, view("Dialogs/CoinLockEDialog.qml")},
        {D::CoinLock, view("Dialogs/CoinLockDialog.qml")},
        {D::VipLock, view("Dialogs/VipLockDialog.qml")},
        {D::Report, view("Video/ReportDialog.qml")},
        {D::Confirm, view("Dialogs/ConfirmDialog.qml")},
        {D::BreakReminder, view("Dialogs/BreakDialog.qml")},
    };
}
