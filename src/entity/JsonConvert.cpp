/*
 * Supplies the parts of JsonConvert that need no template: describing a value for logs, turning it
 * into text, parsing numbers out of that text, and logging failures. The slow path in the header
 * chains them, first textOf, then parseInteger or parseDouble.
 */
#include "JsonConvert.h"

#include <QJsonDocument>
#include <QLocale>
#include <QVariant>
#include <cmath>

// Off unless enabled by the logging rules.
Q_LOGGING_CATEGORY(lcJson, "tangliguo.json", QtInfoMsg)

QString JsonConvert::shapeOf(const QJsonValue& value) {
    switch (value.type()) {
        case QJsonValue::String:
            return QStringLiteral("a text of %1 characters").arg(value.toString().size());
        case QJsonValue::Bool:
            return QStringLiteral("a bool");
        case QJsonValue::Double:
            return QStringLiteral("a number");
        case QJsonValue::Array:
            return QStringLiteral("a list of %1 elements").arg(value.toArray().size());
        case QJsonValue::Object:
            return QStringLiteral("a map of %1 keys").arg(value.toObject().size());
        case QJsonValue::Null:
        case QJsonValue::Undefined:
            break;
    }
    // Null and Undefined leave the switch and end here, so a missing key and an explicit null read
    // the same in the logs.
    return QStringLiteral("null");
}

QString JsonConvert::textOf(const QJsonValue& value) {
    switch (value.type()) {
        case QJsonValue::String:
            return value.toString();
        case QJsonValue::Bool:
            return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
        case QJsonValue::Double: {
            // The parser keeps every whole number that fits as a 64-bit integer.
            if (value.toVariant().typeId() == QMetaType::LongLong) return QString::number(value.toInteger());
            // Shortest form that reads back to the same double: 1.5 gives "1.5" and 1e20 gives
            // "1e+20".
            return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
        }
        case QJsonValue::Array:
            // Compact output keeps the JSON on one line, without indentation.
            return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
        case QJsonValue::Object:
            return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
        case QJsonValue::Null:
        case QJsonValue::Undefined:
            break;
    }
    return QStringLiteral("null");
}

std::optional<qint64> JsonConvert::parseInteger(const QString& text) {
    bool ok = false;
    // Base 10 is fixed, so "0x10" fails and "010" is 10. Empty text, "12.0" and values beyond 64
    // bits also clear ok.
    const qint64 integer = text.trimmed().toLongLong(&ok, 10);
    if (!ok) return std::nullopt;
    return integer;
}

std::optional<double> JsonConvert::parseDouble(const QString& text) {
    bool ok = false;
    const double decimal = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(decimal)) return std::nullopt;
    return decimal;
}

void JsonConvert::_logFailure(const QString& type, const QString& failure) {
    // noquote keeps QDebug from wrapping the line in quotes and escaping those inside it. A line
    // starts like "asT<double> FormatException: ...".
    qCDebug(lcJson).noquote() << QStringLiteral("asT<") + type + QStringLiteral("> ") + failure;
}
