/*
 * Sends HTTP requests through one shared network manager and turns each outcome into an ExtResult
 * value, either the parsed JSON envelope or a NetException. A request is assembled from address,
 * headers and body, handed to the manager, then awaited as a coroutine while a ReplyGuard gathers
 * the bytes and enforces the time and size limits. The HTTP status is judged first and the
 * envelope's own code second, so a body is parsed only when the reply ended without error. The
 * manager and the in-flight count are shared without a lock, so calls belong on one thread.
 */
#include "Transport.h"

#include <QCoreApplication>
#include <QCoroNetworkReply>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHttpMultiPart>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QUrl>
#include <cmath>
#include <limits>
#include <memory>

#include "Config.h"
#include "DeleteLater.h"
#include "Preconnect.h"
#include "ReplyGuard.h"

// One line per request at debug level, off unless enabled by the logging rules.
Q_LOGGING_CATEGORY(lcHttp, "tangliguo.http", QtInfoMsg)

namespace {

const QString kNetworkError = QStringLiteral("网络异常,请检查网络配置");

// A 4xx or 5xx keeps its status as the code, which lets NetException::isRefusal() recognise 401
// and 403. Anything else, such as a 302 that was not followed or the -1 passed for an unusable
// answer, becomes -1.
NetException statusFailure(int status) {
    if (status >= 400 && status < 500) return {status, kNetworkError};
    if (status >= 500) return {status, QStringLiteral("服务器接口异常")};
    return {-1, kNetworkError};
}

NetException conversionFailure() {
    return {999, QStringLiteral("数据通信异常")};
}

// Key and value are encoded separately, so a separator inside a value stays data: the pair q and
// a&b becomes q=a%26b. The order of the list and repeated keys are kept.
QString encodedQuery(const QueryParameters& parameters) {
    QStringList pairs;
    for (const auto& [key, value] : parameters) {
        pairs.append(
            QString::fromLatin1(QUrl::toPercentEncoding(key) + '=' + QUrl::toPercentEncoding(value)));
    }
    return pairs.join(QLatin1Char('&'));
}

// The file name goes into a quoted header parameter: quotes and line breaks must not end it.
QByteArray quotedFileName(const QString& path) {
    // Only the last path component is sent, not the local folder. A file called a"b.png goes out
    // as "a%22b.png", quotes included.
    QByteArray name = QFileInfo(path).fileName().toUtf8();
    name.replace('"', "%22").replace('\r', "%0D").replace('\n', "%0A");
    return '"' + name + '"';
}

// JSON numbers arrive as doubles, and casting one outside int's range is undefined, so range and
// fraction are tested first. 200.0 gives 200; 200.5, 3e9 and the string "200" give nothing.
std::optional<int> integerCode(const QJsonValue& value) {
    if (!value.isDouble()) return std::nullopt;
    const double number = value.toDouble();
    if (number != std::trunc(number) || number < std::numeric_limits<int>::min() ||
        number > std::numeric_limits<int>::max()) {
        return std::nullopt;
    }
    return static_cast<int>(number);
}

// Status 200 only; then the envelope's "code" must say success (200 or 0).
ExtResult<QJsonObject> checkAnswer(int status, const QByteArray& body) {
    // The caller has already turned away statuses outside 200 to 299, so this catches the other
    // successes, such as 201 or 204.
    if (status != 200) return ExtResult<QJsonObject>::failure({-999, QStringLiteral("未知错误")});
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject()) {
        return ExtResult<QJsonObject>::failure(conversionFailure());
    }
    QJsonObject envelope = document.object();
    const std::optional<int> code = integerCode(envelope.value(QLatin1String("code")));
    // A missing or non-integer code counts as an unreadable answer, not as a refusal: fromEnvelope
    // stays false.
    if (!code) return ExtResult<QJsonObject>::failure(conversionFailure());
    if (*code != 200 && *code != 0) {
        // The last argument marks the failure as the server's own refusal. Without a text in "msg"
        // the message stays unset, and toString() falls back to its default.
        const QJsonValue msg = envelope.value(QLatin1String("msg"));
        return ExtResult<QJsonObject>::failure(
            {*code, msg.isString() ? std::optional<QString>(msg.toString()) : std::nullopt, true});
    }
    return ExtResult<QJsonObject>::success(std::move(envelope));
}

}  // namespace

QNetworkAccessManager& Transport::_sharedManager() {
    // Owned by the application object, so it goes before the application does.
    static QPointer<QNetworkAccessManager> manager;
    // The QPointer turns null when the manager is destroyed, so a later call builds a new one
    // instead of using a dangling pointer.
    if (!manager) {
        manager = new QNetworkAccessManager(QCoreApplication::instance());
        manager->setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
    }
    return *manager;
}

void Transport::preconnect(const QString& url, int connections) {
    ::preconnect(_sharedManager(), url, connections);
}

// The arguments are taken by value because the coroutine suspends: they live in its frame, and the
// pointers into `data` taken below stay valid however soon the caller's own objects go.
QCoro::Task<ExtResult<QJsonObject>> Transport::request(QString url, HttpMethod method, Headers headers,
                                                       QString contentType, RequestData data,
                                                       QueryParameters queryParameters) {
    QUrl address(url);
    // This replaces a query already present in `url`; with no parameters that query stays. The
    // text is percent-encoded by now, hence the strict mode.
    if (!queryParameters.isEmpty()) address.setQuery(encodedQuery(queryParameters), QUrl::StrictMode);

    QNetworkRequest request(address);
    // A name given twice keeps its last value. A Content-Type among the headers is overwritten
    // below unless the body is a form.
    for (const auto& [name, value] : headers) request.setRawHeader(name, value);
    const auto* form = std::get_if<MultipartForm>(&data);
    // A multipart body sets its own type with the boundary.
    if (!form) {
        request.setHeader(QNetworkRequest::ContentTypeHeader,
                          contentType.isEmpty() ? QStringLiteral("application/json") : contentType);
    }
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);

    QHttpMultiPart* multiPart = nullptr;
    if (form) {
        // Owns the file until the multipart takes it over, so the early return on a failed open
        // frees it. Nothing has been sent or counted at that point.
        std::unique_ptr<QFile> file;
        if (form->content.isEmpty()) {
            file = std::make_unique<QFile>(form->filePath);
            if (!file->open(QIODevice::ReadOnly)) {
                qCWarning(lcHttp) << "cannot read upload file" << form->filePath << file->errorString();
                co_return ExtResult<QJsonObject>::failure({-2, QStringLiteral("文件读取失败")});
            }
        }
        multiPart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
        QHttpPart part;
        part.setRawHeader("Content-Disposition", "form-data; name=\"" + form->field.toUtf8() +
                                                     "\"; filename=" + quotedFileName(form->filePath));
        part.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/octet-stream"));
        if (file) {
            part.setBodyDevice(file.get());
            // setBodyDevice() does not take ownership, and the file is read during the upload. As
            // a child of the multipart it lives until the reply goes.
            file.release()->setParent(multiPart);
        } else {
            part.setBody(form->content);
        }
        multiPart->append(part);
    }
    const QByteArray* body = std::get_if<QByteArray>(&data);
    // Only Put and Post send a body; Delete and Get ignore whatever `data` holds.
    const QByteArray payload = body ? *body : QByteArray();

    QNetworkAccessManager& manager = _sharedManager();
    QByteArray methodName;
    QNetworkReply* sent = nullptr;
    switch (method) {
        case HttpMethod::Put:
            methodName = "PUT";
            sent = multiPart ? manager.put(request, multiPart) : manager.put(request, payload);
            break;
        case HttpMethod::Delete:
            methodName = "DELETE";
            sent = manager.deleteResource(request);
            break;
        case HttpMethod::Post:
            methodName = "POST";
            sent = multiPart ? manager.post(request, multiPart) : manager.post(request, payload);
            break;
        case HttpMethod::Get:
            methodName = "GET";
            sent = manager.get(request);
            break;
    }
    // The upload reads from the multipart after this call returns, so it must live as long as the
    // reply. A form passed with Get or Delete is not sent but is freed the same way.
    if (multiPart) multiPart->setParent(sent);
    std::unique_ptr<QNetworkReply, DeleteLater> reply(sent);
    // Counted until this transport is done with the answer; the caller resumes after that.
    struct Counted {
        // Tied to the coroutine's frame, so the count drops on every way out, including a task
        // destroyed while it is suspended.
        Counted() { ++_inFlight; }
        ~Counted() { --_inFlight; }
        Counted(const Counted&) = delete;
        Counted& operator=(const Counted&) = delete;
    } counted;
    // Attached before the wait so that the deadline and the size cap cover the whole exchange. The
    // reply owns the guard, so the pointer is good as long as `reply` is.
    ReplyGuard* guard = ReplyGuard::limit(reply.get(), Config::instance().requestTimeoutMs,
                                          Config::instance().maxAnswerBytes);

    QElapsedTimer clock;
    clock.start();
    // Resumes when the reply finishes, which an abort by the guard also brings about; success,
    // error and time-out all continue below.
    co_await reply.get();

    const QVariant statusAttribute = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const int status = statusAttribute.isValid() ? statusAttribute.toInt() : 0;
    // The query is left out of the log line, as it may carry the caller's values.
    qCDebug(lcHttp).noquote() << methodName << address.toString(QUrl::RemoveQuery) << status << reply->error()
                              << clock.elapsed() << "ms";

    if (guard->tooLarge()) qCWarning(lcHttp) << "answer over the size cap; dropped";
    if (reply->error() != QNetworkReply::NoError || status < 200 || status > 299) {
        // A reply cut short after a success status (or a timeout) has no usable answer.
        const bool answered = statusAttribute.isValid() && (status < 200 || status > 299);
        // A 404 is passed on as 404, while a 200 aborted at the size cap is passed as -1.
        co_return ExtResult<QJsonObject>::failure(statusFailure(answered ? status : -1));
    }
    // If the final read inside takeBody() goes over the cap, it returns an empty body, which does
    // not parse and ends as code 999.
    co_return checkAnswer(status, guard->takeBody());
}
