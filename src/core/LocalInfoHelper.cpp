#include "LocalInfoHelper.h"

#include <QLoggingCategory>

#include "LocalInfoUtils.h"
#include "SealKeyStore.h"
#include "ToastUtil.h"

Q_LOGGING_CATEGORY(lcLocalInfoHelper, "tangliguo.session")

QCoro::Task<bool> LocalInfoHelper::initLocalInfo() {
    localInfo = co_await LocalInfoUtils::getLocalInfo();
    co_return true;
}

QCoro::Task<bool> LocalInfoHelper::updateLocalInfoCache() {
    const bool signingOut = !localInfo.token && !localInfo.refreshToken;
    const bool stored = co_await LocalInfoUtils::setLocalInfo(localInfo);
    if (stored) co_return true;
    if (signingOut) {
        // The disk still holds the signed-in record: without its key it opens to nothing, so the next start
        // is signed out as the user asked.
        const bool unreadable = co_await SealKeyStore::instance().discard();
        qCWarning(lcLocalInfoHelper) << "sign-out not stored;"
                                     << (unreadable ? "old record made unreadable"
                                                    : "old record may still open");
    }
    if (!_toldStoreFailed) {
        _toldStoreFailed = true;
        ToastUtil::showToast(QStringLiteral("无法在本机保存登录状态"));
    }
    co_return false;
}
