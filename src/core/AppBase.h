#pragma once

#include "Controller.h"
#include "LocalInfoEntity.h"
#include "UserInfoEntity.h"

// The state every part of the application shares: the session record and the signed-in user's record.
class AppBase : public Controller {
    Q_OBJECT
public:
    using Controller::Controller;

    LocalInfoEntity localInfo;

    const UserInfoData& userInfo() const { return _userInfo; }
    void setUserInfo(UserInfoData userInfo);

signals:
    void userInfoChanged();

private:
    UserInfoData _userInfo;
};
