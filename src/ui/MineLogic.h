#pragma once

#include <QtQml/qqmlregistration.h>

#include <QQmlEngine>
#include <optional>

#include "CollectLogic.h"
#include "Controller.h"
#include "ControllerRegistry.h"
#include "HistoryLogic.h"
#include "MineState.h"
#include "OrderLogic.h"
#include "ServiceLogic.h"
#include "SettingLogic.h"
#include "UseCoinLogic.h"

class AppControl;

// Controller of the user centre: the profile, VIP and wallet cards, the menu and its sub-views. The
// sub-views' controllers are registered with this page's route on first use, so switching entries keeps
// their data while the user centre is open.
class MineLogic : public Controller {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("registered by its route")
    Q_PROPERTY(QStringList menuIcons READ menuIcons CONSTANT)
    Q_PROPERTY(QStringList menuTitles READ menuTitles CONSTANT)
    Q_PROPERTY(int selectedIndex READ selectedIndex NOTIFY selectedIndexChanged)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
    Q_PROPERTY(QString nickname READ nickname NOTIFY userChanged)
    Q_PROPERTY(QString avatar READ avatar NOTIFY userChanged)
    Q_PROPERTY(QString vipText READ vipText NOTIFY userChanged)
    Q_PROPERTY(bool isVip READ isVip NOTIFY userChanged)
    Q_PROPERTY(qint64 coinQty READ coinQty NOTIFY userChanged)
    Q_PROPERTY(qint64 freeCoinQty READ freeCoinQty NOTIFY userChanged)
public:
    explicit MineLogic(QObject* parent = nullptr);

    void onInit() override;

    // The line under the nickname: "会员" + date + "到期" whenever the record has an expiry, passed or not;
    // nothing without one.
    static QString vipLine(const std::optional<qint64>& vipExpireDate);

    // A menu tap: shows that entry's sub-view and reports the page change; the selected entry does nothing.
    Q_INVOKABLE void selectMenu(int index);
    Q_INVOKABLE void onClickCoin();
    Q_INVOKABLE void onClickVip();
    Q_INVOKABLE void logout();
    Q_INVOKABLE void openLogin();

    // The sub-views' controllers.
    Q_INVOKABLE HistoryLogic* historyLogic();
    Q_INVOKABLE CollectLogic* collectLogic();
    Q_INVOKABLE OrderLogic* orderLogic();
    Q_INVOKABLE UseCoinLogic* useCoinLogic();
    Q_INVOKABLE ServiceLogic* serviceLogic();
    Q_INVOKABLE SettingLogic* settingLogic();

    QStringList menuIcons() const { return state.menuIcons; }
    QStringList menuTitles() const { return state.menuTitles; }
    int selectedIndex() const { return state.selectedIndex; }
    QString searchText() const { return state.searchController; }
    void setSearchText(const QString& text);
    QString nickname() const;
    // The user's picture, or the default avatar of the picture host.
    QString avatar() const;
    QString vipText() const;
    bool isVip() const;
    qint64 coinQty() const;
    qint64 freeCoinQty() const;

    MineState state;

    // A sub-view's controller, registered with the user centre's route on first use; deleted with the
    // route, never by QML.
    template <class T>
    static T* subLogic(int routeId) {
        T* logic = ControllerRegistry::instance().put<T>([] { return new T; }, routeId);
        QQmlEngine::setObjectOwnership(logic, QQmlEngine::CppOwnership);
        return logic;
    }

signals:
    void selectedIndexChanged();
    void searchTextChanged();
    void userChanged();

private:
    AppControl* _appControl;
    int _routeId = 0;
};
