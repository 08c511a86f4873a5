#include "Preconnect.h"

#include <QNetworkAccessManager>
#include <QUrl>

#include "HttpAddress.h"

void preconnect(QNetworkAccessManager& manager, const QString& url, int connections) {
    const QUrl address(url);
    if (!isHttpAddress(address)) return;
    const bool encrypted = address.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
    // Each call opens one more connection, up to the manager's limit per host.
    for (int i = 0; i < connections; ++i) {
        if (encrypted) {
            manager.connectToHostEncrypted(address.host(), static_cast<quint16>(address.port(443)));
        } else {
            manager.connectToHost(address.host(), static_cast<quint16>(address.port(80)));
        }
    }
}
