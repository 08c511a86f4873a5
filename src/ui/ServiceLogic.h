#pragma once

#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

#include <optional>

#include "Controller.h"
#include "ServiceWeChatEntity.h"

// The customer-service card: the QR picture the server names, or the default one of the static host.
class ServiceLogic : public Controller {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("registered by the user centre")
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed)
    Q_PROPERTY(QString qrUrl READ qrUrl NOTIFY changed)
public:
    using Controller::Controller;

    // Loads at registration, so the card shown after its page's first frame loads too.
    void onInit() override;

    QCoro::Task<> fetchServiceWeChat();

    bool isLoading() const { return _isLoading; }
    QString qrUrl() const;

    std::optional<ServiceWeChatData> serviceData;

signals:
    void changed();

private:
    bool _isLoading = true;
};
