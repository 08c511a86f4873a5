/*
 * Replaces the signed-in user's record and notifies listeners, even when nothing differs.
 */
#include "AppBase.h"

void AppBase::setUserInfo(UserInfoData userInfo) {
    _userInfo = std::move(userInfo);
    emit userInfoChanged();
}
