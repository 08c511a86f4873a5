#include "LocalInfoHelper.h"

#include "LocalInfoUtils.h"

QCoro::Task<bool> LocalInfoHelper::initLocalInfo() {
    localInfo = co_await LocalInfoUtils::getLocalInfo();
    co_return true;
}

QCoro::Task<bool> LocalInfoHelper::updateLocalInfoCache() {
    co_return co_await LocalInfoUtils::setLocalInfo(localInfo);
}
