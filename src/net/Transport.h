#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <utility>
#include <variant>

#include "ExtResult.h"
#include "MultipartForm.h"

class QNetworkAccessManager;

using Headers = QList<std::pair<QByteArray, QByteArray>>;
using QueryParameters = QList<std::pair<QString, QString>>;
// No body, a JSON text, or a multipart form.
using RequestData = std::variant<std::monostate, QByteArray, MultipartForm>;
enum class HttpMethod { Get, Post, Put, Delete };

// Sends one request and checks its status and envelope; the typed TransportBase converts the envelope.
// Every transport shares one QNetworkAccessManager (connection pool, keep-alive, HTTP/2) but stores no
// cookies and caches nothing, so each request reaches the server on its own.
class Transport {
public:
    QCoro::Task<ExtResult<QJsonObject>> request(QString url, HttpMethod method, Headers headers,
                                                QString contentType, RequestData data,
                                                QueryParameters queryParameters);

    // Requests sent and not yet answered, across all transports: a test knows from it that the work it
    // started has ended.
    static int inFlight() { return _inFlight; }

    // Opens connections to the host of `url` ahead of the requests about to go there, so that they find
    // them open (a round trip saved each on a slow link). Sends nothing.
    static void preconnect(const QString& url, int connections = 1);

private:
    static QNetworkAccessManager& _sharedManager();
    static inline int _inFlight = 0;
};
