#pragma once

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QLoggingCategory>
#include <QStringList>

// Decodes a JSON text written in a test; the text must be valid.
inline QJsonValue json(const char* text) {
    const QByteArray wrapped = QByteArray("[") + text + "]";
    return QJsonDocument::fromJson(wrapped).array().at(0);
}

inline QJsonObject jsonObject(const char* text) {
    return QJsonDocument::fromJson(text).object();
}

// Collects the debug lines of tangliguo.json while it lives.
class JsonLogCapture {
public:
    JsonLogCapture() {
        _lines().clear();
        // The category is off by default; the capture switches it on for its lifetime.
        QLoggingCategory::setFilterRules(QStringLiteral("tangliguo.json.debug=true"));
        _previous = qInstallMessageHandler(&JsonLogCapture::handle);
    }
    ~JsonLogCapture() {
        QLoggingCategory::setFilterRules(QString());
        qInstallMessageHandler(_previous);
    }

    QStringList lines() const { return _lines(); }

private:
    static QStringList& _lines() {
        static QStringList lines;
        return lines;
    }
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message) {
        if (type == QtDebugMsg && QLatin1String(context.category) == QLatin1String("tangliguo.json")) {
            _lines().append(message);
        }
    }

    QtMessageHandler _previous;
};
