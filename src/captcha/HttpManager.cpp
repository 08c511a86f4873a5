/*
 * Posts one JSON request to the captcha service and sorts the outcome into three cases: no answer,
 * a status other than 200, or a decoded body. The coroutine owns its network client until it
 * returns, and the reply belongs to that client, so everything read from the reply is copied into
 * the result first.
 */
#include "HttpManager.h"

#include <QCoroNetworkReply>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>
#include <memory>

#include "DeleteLater.h"
#include "ReplyGuard.h"

Q_LOGGING_CATEGORY(lcCaptcha, "tangliguo.captcha", QtInfoMsg)

QString HttpManager::baseUrl;

QCoro::Task<HttpAnswer> HttpManager::requestData(QString path, OrderedJson data, Headers headers) {
    const std::unique_ptr<QNetworkAccessManager, DeleteLater> client(new QNetworkAccessManager);
    QNetworkRequest request(QUrl(baseUrl + path));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    for (const auto& [name, value] : headers) request.setRawHeader(name, value);
    // Redirects would carry the puzzle's answer to another host.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);

    // The client's child: it goes with the client.
    QNetworkReply* reply = client->post(request, data.toJson());
    ReplyGuard* guard = ReplyGuard::limit(reply, sendTimeoutMs, maxAnswerBytes);
    co_await reply;

    HttpAnswer answer;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // Cut short by a network failure or the reply's limits: a status line alone is no answer.
    const bool cutShort =
        reply->error() > QNetworkReply::NoError && reply->error() < QNetworkReply::ContentAccessDenied;
    // Qt numbers connection and proxy errors below ContentAccessDenied, and errors derived from an
    // HTTP status from there up. A 404 is therefore not cut short and goes on to the status check,
    // while a cancelled transfer counts as failed even if its status line had arrived.
    if (!status.isValid() || cutShort) {
        answer.failed = true;
        answer.failure = reply->errorString();
        qCInfo(lcCaptcha) << "no answer for" << path << answer.failure;
        co_return answer;
    }
    // Leaves `failed` false and `body` none, which is how callers tell a refusal from silence.
    if (status.toInt() != 200) {
        qCInfo(lcCaptcha) << "status" << status.toInt() << "for" << path;
        co_return answer;
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(guard->takeBody(), &error);
    if (error.error != QJsonParseError::NoError) {
        qCInfo(lcCaptcha) << "answer of" << path << "is not JSON:" << error.errorString();
        // Sets a JSON null, so `body` has a value here, unlike after another status.
        answer.body = QJsonValue();
    } else if (document.isObject()) {
        answer.body = document.object();
    } else {
        answer.body = document.isArray() ? QJsonValue(document.array()) : QJsonValue();
    }
    co_return answer;
}
