/*
 * Builds, edits and serialises JSON trees whose objects keep insertion order. _type says which
 * value member is meaningful, while insert() and append() neither check nor change it. Text output
 * goes from toJson() into the recursive write(), which appends to one shared buffer;
 * fromJsonValue() and toJsonValue() convert from and to Qt's types by the same kind of recursion.
 */
#include "OrderedJson.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLocale>
#include <QVariant>
#include <cmath>

namespace {

void writeEscape(QByteArray& out, char16_t unit) {
    static const char hex[] = "0123456789abcdef";
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4) out += hex[(unit >> shift) & 0xf];
}

// Needs code to be at least 0x80, as there is no one-byte branch; writeString() handles ASCII
// itself. The lead byte carries the length and the top bits, and each later byte six more: 0xe9
// gives c3 a9, 0x20ac gives e2 82 ac.
void writeUtf8(QByteArray& out, char32_t code) {
    if (code < 0x800) {
        out += char(0xc0 | (code >> 6));
    } else if (code < 0x10000) {
        out += char(0xe0 | (code >> 12));
        out += char(0x80 | ((code >> 6) & 0x3f));
    } else {
        out += char(0xf0 | (code >> 18));
        out += char(0x80 | ((code >> 12) & 0x3f));
        out += char(0x80 | ((code >> 6) & 0x3f));
    }
    out += char(0x80 | (code & 0x3f));
}

// UTF-8 with JSON escapes. A lone surrogate has no UTF-8 form: it is written as its escape, so that
// reading the text back gives the same string.
void writeString(QByteArray& out, const QString& text) {
    out += '"';
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t unit = text.at(i).unicode();
        if (unit < 0x80) {
            switch (unit) {
                case '"':
                    out += "\\\"";
                    break;
                case '\\':
                    out += "\\\\";
                    break;
                case '\b':
                    out += "\\b";
                    break;
                case '\f':
                    out += "\\f";
                    break;
                case '\n':
                    out += "\\n";
                    break;
                case '\r':
                    out += "\\r";
                    break;
                case '\t':
                    out += "\\t";
                    break;
                default:
                    // Control characters without a short escape; JSON forbids them raw inside a
                    // string.
                    if (unit < 0x20) {
                        writeEscape(out, unit);
                    } else {
                        out += char(unit);
                    }
            }
        } else if (QChar::isHighSurrogate(unit) && i + 1 < size && text.at(i + 1).isLowSurrogate()) {
            writeUtf8(out, QChar::surrogateToUcs4(unit, text.at(i + 1).unicode()));
            // The pair gave one code point, so its low half is skipped: d83d de00 becomes f0 9f 98
            // 80 once.
            ++i;
        } else if (QChar::isSurrogate(unit)) {
            writeEscape(out, unit);
        } else {
            writeUtf8(out, unit);
        }
    }
    out += '"';
}

// QJsonValue keeps whole numbers that were written without a fraction as 64-bit integers; keep them so.
bool holdsInteger(const QJsonValue& value) {
    // type() reports Double for both kinds of number, so the variant's type is what tells them
    // apart.
    return value.toVariant().typeId() == QMetaType::LongLong;
}

}  // namespace

OrderedJson::OrderedJson() = default;

// Without this overload nullptr would pick the const char* one and make a String.
OrderedJson::OrderedJson(std::nullptr_t) {}

OrderedJson::OrderedJson(bool value) : _type(Type::Bool), _bool(value) {}

// An int argument would otherwise be ambiguous between bool, qint64 and double.
OrderedJson::OrderedJson(int value) : _type(Type::Integer), _integer(value) {}

OrderedJson::OrderedJson(qint64 value) : _type(Type::Integer), _integer(value) {}

OrderedJson::OrderedJson(double value) : _type(Type::Double), _double(value) {}

OrderedJson::OrderedJson(const QString& value) : _type(Type::String), _string(value) {}

// Keeps string literals away from the bool overload, which a pointer would prefer over the
// user-defined conversion to QString.
OrderedJson::OrderedJson(const char* utf8) : _type(Type::String), _string(QString::fromUtf8(utf8)) {}

OrderedJson OrderedJson::fromJsonValue(const QJsonValue& value) {
    switch (value.type()) {
        case QJsonValue::Bool:
            return OrderedJson(value.toBool());
        case QJsonValue::Double:
            // Integers keep all 64 bits; passed through double, values beyond 2^53 could be
            // rounded.
            return holdsInteger(value) ? OrderedJson(value.toInteger()) : OrderedJson(value.toDouble());
        case QJsonValue::String:
            return OrderedJson(value.toString());
        case QJsonValue::Array: {
            OrderedJson result = array();
            const QJsonArray items = value.toArray();
            result._items.reserve(items.size());
            for (const QJsonValue& item : items) result._items.append(fromJsonValue(item));
            return result;
        }
        case QJsonValue::Object: {
            OrderedJson result = object();
            const QJsonObject members = value.toObject();
            result._members.reserve(members.size());
            // Members arrive in QJsonObject's sorted order, so the order of the original text
            // cannot be recovered. Keys are already unique, so appending skips insert()'s search.
            for (auto it = members.begin(); it != members.end(); ++it)
                result._members.append(Member(it.key(), fromJsonValue(it.value())));
            return result;
        }
        case QJsonValue::Null:
        case QJsonValue::Undefined:
            break;
    }
    return {};
}

OrderedJson OrderedJson::array(QList<OrderedJson> items) {
    OrderedJson result;
    result._type = Type::Array;
    result._items = std::move(items);
    return result;
}

// Takes the list as it is: duplicate keys are not merged, and value() would then find the first.
OrderedJson OrderedJson::object(QList<Member> members) {
    OrderedJson result;
    result._type = Type::Object;
    result._members = std::move(members);
    return result;
}

double OrderedJson::toDouble() const {
    return _type == Type::Integer ? double(_integer) : _double;
}

// Changing a key keeps its place: a=1, b=2, then a=3 writes {"a":3,"b":2}. The value must already
// be an Object, made with object(), for its members to be written.
void OrderedJson::insert(const QString& key, OrderedJson value) {
    for (Member& member : _members) {
        if (member.first == key) {
            member.second = std::move(value);
            return;
        }
    }
    _members.append(Member(key, std::move(value)));
}

void OrderedJson::remove(const QString& key) {
    _members.removeIf([&key](const Member& member) { return member.first == key; });
}

bool OrderedJson::contains(const QString& key) const {
    for (const Member& member : _members)
        if (member.first == key) return true;
    return false;
}

// A missing key and a stored null look the same here; contains() tells them apart.
OrderedJson OrderedJson::value(const QString& key) const {
    for (const Member& member : _members)
        if (member.first == key) return member.second;
    return {};
}

void OrderedJson::append(OrderedJson value) {
    _items.append(std::move(value));
}

QJsonValue OrderedJson::toJsonValue() const {
    switch (_type) {
        case Type::Null:
            break;
        case Type::Bool:
            return _bool;
        case Type::Integer:
            return _integer;
        case Type::Double:
            return _double;
        case Type::String:
            return _string;
        case Type::Array: {
            QJsonArray result;
            for (const OrderedJson& item : _items) result.append(item.toJsonValue());
            return result;
        }
        case Type::Object: {
            QJsonObject result;
            // Insertion order is lost here, because QJsonObject sorts its keys; use toJson() when
            // order matters.
            for (const Member& member : _members) result.insert(member.first, member.second.toJsonValue());
            return result;
        }
    }
    return QJsonValue::Null;
}

QByteArray OrderedJson::toJson() const {
    QByteArray out;
    write(out);
    return out;
}

void OrderedJson::write(QByteArray& out) const {
    switch (_type) {
        case Type::Null:
            out += "null";
            return;
        case Type::Bool:
            out += _bool ? "true" : "false";
            return;
        case Type::Integer:
            out += QByteArray::number(_integer);
            return;
        case Type::Double:
            // JSON has no NaN or infinity.
            if (!std::isfinite(_double)) {
                out += "null";
            } else {
                // Shortest text that reads back to the same double: 0.1 gives 0.1. A whole value
                // such as 2.0 gives 2, which becomes an Integer when parsed by Qt and passed to
                // fromJsonValue().
                out += QByteArray::number(_double, 'g', QLocale::FloatingPointShortest);
            }
            return;
        case Type::String:
            writeString(out, _string);
            return;
        case Type::Array:
            out += '[';
            for (qsizetype i = 0; i < _items.size(); ++i) {
                if (i > 0) out += ',';
                _items[i].write(out);
            }
            out += ']';
            return;
        case Type::Object:
            out += '{';
            for (qsizetype i = 0; i < _members.size(); ++i) {
                if (i > 0) out += ',';
                writeString(out, _members[i].first);
                out += ':';
                _members[i].second.write(out);
            }
            out += '}';
            return;
    }
}

bool OrderedJson::operator==(const OrderedJson& other) const {
    // Integer 1 and Double 1.0 are unequal, as the types differ before any value is compared.
    if (_type != other._type) return false;
    switch (_type) {
        case Type::Null:
            return true;
        case Type::Bool:
            return _bool == other._bool;
        case Type::Integer:
            return _integer == other._integer;
        case Type::Double:
            return _double == other._double;
        case Type::String:
            return _string == other._string;
        case Type::Array:
            return _items == other._items;
        case Type::Object:
            // Order counts: objects with the same members in another sequence are unequal.
            return _members == other._members;
    }
    return false;
}
