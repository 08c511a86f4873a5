#pragma once

#include <QUrl>

// An address the client may fetch from the network: http or https, a host, no user name or password in it.
// Anything else (file:, data:, a bare path, credentials that would go along) is refused.
inline bool isHttpAddress(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           !url.host().isEmpty() && url.userInfo().isEmpty();
}
