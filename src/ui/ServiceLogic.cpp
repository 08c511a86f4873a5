/*
 * Fetches the service contact data and derives the QR address from it, signalling changed before
 * and after the request.
 */
#include "ServiceLogic.h"

#include <QPointer>

#include "ApiUserService.h"
#include "Config.h"

void ServiceLogic::onInit() {
    fetchServiceWeChat();
}

QCoro::Task<> ServiceLogic::fetchServiceWeChat() {
    QPointer<ServiceLogic> self(this);
    _isLoading = true;
    emit changed();
    const auto result = co_await ApiUserService::instance().fetchServiceWeChat();
    // The controller may be destroyed during the request; members must not be touched then.
    if (!self) co_return;
    result.yes([&](const ServiceWeChatEntity& answer) {
        // An answer without data keeps what was loaded earlier.
        if (answer.data) serviceData = answer.data;
    });
    _isLoading = false;
    emit changed();
}

QString ServiceLogic::qrUrl() const {
    const QString url = serviceData ? serviceData->wxCodeUrl.value_or(QString()) : QString();
    return url.isEmpty() ? Config::instance().staticHost + QStringLiteral("/static/qebkh.jpg") : url;
}
