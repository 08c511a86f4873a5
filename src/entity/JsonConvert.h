/*
 * Converts between QJsonValue and the entity structs by walking each entity's field table. Reading
 * starts in convert, which takes a value already of the right type directly and otherwise goes
 * through _asT; for an entity that means the registered entry, whose table walk calls _readField,
 * which calls convert again for each value. Failures travel up as a text in `failure` until
 * convert or the list code logs it and returns nothing. Writing mirrors this with toJson and
 * _write calling each other down the tree.
 */
#pragma once

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QLoggingCategory>
#include <QString>
#include <concepts>
#include <optional>
#include <tuple>
#include <type_traits>
#include <typeinfo>

#include "EntityField.h"
#include "JsonConvertClassCollection.h"
#include "OrderedJson.h"

// Declared here because the templates in this header log too; the definition is in
// JsonConvert.cpp.
Q_DECLARE_LOGGING_CATEGORY(lcJson)

template <class T>
concept JsonEntity = requires {
    { T::entityName } -> std::convertible_to<const char*>;
    T::fields();
};

// Tells the templates whether a type is a QList and, through the specialization below, what its
// elements are.
template <class T>
struct JsonListOf : std::false_type {};

template <class T>
struct JsonListOf<QList<T>> : std::true_type {
    using Element = T;
};

// Turns decoded JSON into entities: forgiving about scalars (numbers sent as text, booleans as 0 and 1),
// strict about lists. A failure never escapes: it is logged on tangliguo.json and gives nothing.
class JsonConvert {
public:
    // Absent, null or unusable gives nothing.
    template <class T>
    static std::optional<T> convert(const QJsonValue& value);

    // The slow path of convert. Nothing with an empty `failure` is a quiet miss; a set `failure` is logged.
    template <class T>
    static std::optional<T> _asT(const QJsonValue& value, QString& failure);

    // M = QJsonValue gives the value itself; an array becomes a list of a registered entity class.
    template <class M>
    static std::optional<M> fromJsonAsT(const QJsonValue& json);

    template <class M>
    static std::optional<M> _getListChildType(const QList<QJsonObject>& elements);

    // The conversion of one entity from a JSON object, field by field in table order.
    template <JsonEntity X>
    static bool fromJsonObject(const QJsonObject& json, X& entity, QString& failure);

    // Every key of the table in order; absent fields as null.
    template <JsonEntity X>
    static OrderedJson toJson(const X& entity);

    template <JsonEntity X>
    static QString toJsonText(const X& entity) {
        return QString::fromUtf8(toJson(entity).toJson());
    }

    // The type names of the debug lines: "String", "int", "bool", "List<...>", entity names.
    template <class T>
    static QString typeName();

    // The text form of a scalar: a number's decimal form, "true" or "false", a container's JSON text.
    static QString textOf(const QJsonValue& value);
    // The kind and size of a value, for logs: what the server sent is never written out.
    static QString shapeOf(const QJsonValue& value);
    static std::optional<qint64> parseInteger(const QString& text);
    static std::optional<double> parseDouble(const QString& text);

private:
    // The fast path of convert: a result when the JSON type already matches T, nothing when _asT
    // has to try.
    template <class T>
    static std::optional<T> _ifAlready(const QJsonValue& value);

    template <JsonEntity X>
    static const JsonConvertClassCollection::Entry* _entry();

    // False aborts the whole entity with `failure` set; an unusable scalar is not a reason for
    // false.
    template <class X, class T>
    static bool _readField(const QJsonObject& json, X& entity, const EntityField<X, T>& field,
                           QString& failure);

    template <class T>
    static OrderedJson _write(const T& value);

    static void _logFailure(const QString& type, const QString& failure);
};

template <class T>
QString JsonConvert::typeName() {
    if constexpr (std::is_same_v<T, QString>) {
        return QStringLiteral("String");
    } else if constexpr (std::is_same_v<T, qint64>) {
        return QStringLiteral("int");
    } else if constexpr (std::is_same_v<T, double>) {
        return QStringLiteral("double");
    } else if constexpr (std::is_same_v<T, bool>) {
        return QStringLiteral("bool");
    } else if constexpr (std::is_same_v<T, QDateTime>) {
        return QStringLiteral("DateTime");
    } else if constexpr (std::is_same_v<T, QJsonObject>) {
        return QStringLiteral("Map<String, dynamic>");
    } else if constexpr (std::is_same_v<T, QJsonValue>) {
        return QStringLiteral("dynamic");
    } else if constexpr (JsonEntity<T>) {
        return QString::fromLatin1(T::entityName);
    } else if constexpr (JsonListOf<T>::value) {
        // Recurses into the element type, so QList<QString> gives "List<String>".
        return QStringLiteral("List<%1>").arg(typeName<typename JsonListOf<T>::Element>());
    } else {
        // Fallback for other types; the text of typeid names differs between compilers, so it
        // suits logs and not comparisons.
        return QString::fromLatin1(typeid(T).name());
    }
}

template <class T>
std::optional<T> JsonConvert::convert(const QJsonValue& value) {
    // Must come before the conversions: textOf turns null into the text "null", so a null would
    // otherwise become that word in a QString field and false in a bool field.
    if (value.isNull() || value.isUndefined()) return std::nullopt;
    if constexpr (std::is_same_v<T, QJsonValue>) {
        return value;
    } else {
        if (std::optional<T> same = _ifAlready<T>(value)) return same;
        QString failure;
        std::optional<T> result = _asT<T>(value, failure);
        // An empty `failure` with no result passes quietly, as for the text "abc" read as an
        // integer; a set one is logged once and cleared away here.
        if (!failure.isEmpty()) {
            _logFailure(typeName<T>(), failure);
            return std::nullopt;
        }
        return result;
    }
}

template <class T>
std::optional<T> JsonConvert::_ifAlready(const QJsonValue& value) {
    if constexpr (std::is_same_v<T, QString>) {
        if (value.isString()) return value.toString();
    } else if constexpr (std::is_same_v<T, qint64>) {
        // toInteger gives 0 for a fraction; a fraction takes the slow path.
        if (value.isDouble()) {
            const qint64 integer = value.toInteger();
            // The second test lets a real 0 through. For 2.5, integer is 0 but the double is not,
            // so it falls to _asT, which cuts it to 2.
            if (integer != 0 || value.toDouble() == 0) return integer;
        }
    } else if constexpr (std::is_same_v<T, double>) {
        if (value.isDouble()) return value.toDouble();
    } else if constexpr (std::is_same_v<T, bool>) {
        if (value.isBool()) return value.toBool();
    } else if constexpr (std::is_same_v<T, QJsonObject>) {
        if (value.isObject()) return value.toObject();
    }
    // QDateTime, entities and lists have no branch above and reach _asT every time.
    return std::nullopt;
}

template <class T>
std::optional<T> JsonConvert::_asT(const QJsonValue& value, QString& failure) {
    if constexpr (std::is_same_v<T, QString>) {
        return textOf(value);
    } else if constexpr (std::is_same_v<T, qint64>) {
        // Going through text lets numbers and numeric strings share one route: "42" and " 42 "
        // both give 42, while true becomes "true", parses as neither kind of number and stays
        // absent without a log line.
        const QString text = textOf(value);
        // Tried before the double so that large values keep all their digits: 9007199254740993
        // would become 9007199254740992 as a double.
        if (std::optional<qint64> integer = parseInteger(text)) return integer;
        const std::optional<double> decimal = parseDouble(text);
        // Cut toward zero; what no 64-bit integer can hold stays absent.
        if (!decimal || !(*decimal > -9223372036854775808.0 && *decimal < 9223372036854775808.0)) {
            return std::nullopt;
        }
        // The range test above has to come first, since casting a double outside the 64-bit range
        // is undefined behaviour. The cast drops the fraction: 3.9 gives 3 and -3.9 gives -3.
        return static_cast<qint64>(*decimal);
    } else if constexpr (std::is_same_v<T, double>) {
        const QString text = textOf(value);
        std::optional<double> decimal = parseDouble(text);
        // Unlike the integer branch, this miss is logged. The log gets the shape, so "abc" appears
        // as a text of 3 characters.
        if (!decimal) failure = QStringLiteral("FormatException: Invalid double, ") + shapeOf(value);
        return decimal;
    } else if constexpr (std::is_same_v<T, bool>) {
        const QString text = textOf(value);
        if (text == QLatin1String("1")) return true;
        if (text == QLatin1String("0")) return false;
        // Whatever is not "1" or "true" counts as false, including the number 2 and the text
        // "TRUE", so a non-null value does not leave a bool absent.
        return text == QLatin1String("true");
    } else if constexpr (std::is_same_v<T, QDateTime>) {
        const QString text = textOf(value);
        // Takes ISO 8601 text, with or without milliseconds, the same format _write produces.
        QDateTime time = QDateTime::fromString(text, Qt::ISODateWithMs);
        if (!time.isValid()) {
            failure = QStringLiteral("FormatException: Invalid date format, ") + shapeOf(value);
            return std::nullopt;
        }
        return time;
    } else if constexpr (std::is_same_v<T, QJsonObject>) {
        // A text that contains JSON is not parsed: the string "{}" is still a text and fails here.
        if (!value.isObject()) {
            failure = shapeOf(value) + QStringLiteral(" is not a map");
            return std::nullopt;
        }
        return value.toObject();
    } else if constexpr (JsonEntity<T>) {
        const JsonConvertClassCollection::Entry* entry = _entry<T>();
        // The class has a field table but no entry in the class collection under this name and
        // type.
        if (entry == nullptr) {
            failure = typeName<T>() + QStringLiteral(" unimplemented,you can try running the app again");
            return std::nullopt;
        }
        if (!value.isObject()) {
            failure = shapeOf(value) + QStringLiteral(" is not a map");
            return std::nullopt;
        }
        T entity;
        // The reader may have filled some fields before failing; the partial entity is dropped and
        // `failure` goes up to convert.
        if (!entry->fromJson(value.toObject(), &entity, failure)) return std::nullopt;
        return entity;
    } else {
        failure = typeName<T>() + QStringLiteral(" unimplemented,you can try running the app again");
        return std::nullopt;
    }
}

template <class M>
std::optional<M> JsonConvert::fromJsonAsT(const QJsonValue& json) {
    // Unlike convert, this hands back a null as a set value and not as nothing.
    if constexpr (std::is_same_v<M, QJsonValue>) {
        return json;
    } else {
        // A single value takes the ordinary route. From here on the input is an array, so M is
        // expected to be a list of entities.
        if (!json.isArray()) return convert<M>(json);
        const QJsonArray array = json.toArray();
        QList<QJsonObject> elements;
        elements.reserve(array.size());
        for (const QJsonValue& element : array) {
            // All elements are checked before one is converted, and a single non-map rejects the
            // array. An array of plain texts therefore gives nothing even for M = QList<QString>.
            if (!element.isObject()) {
                _logFailure(typeName<M>(), QStringLiteral("list element, ") + shapeOf(element) +
                                               QStringLiteral(", is not a map"));
                return std::nullopt;
            }
            elements.append(element.toObject());
        }
        return _getListChildType<M>(elements);
    }
}

template <class M>
std::optional<M> JsonConvert::_getListChildType(const QList<QJsonObject>& elements) {
    if constexpr (JsonListOf<M>::value) {
        using X = typename JsonListOf<M>::Element;
        if constexpr (JsonEntity<X>) {
            if (const JsonConvertClassCollection::Entry* entry = _entry<X>()) {
                // An empty array ends as an empty list, not as nothing.
                M list;
                list.reserve(elements.size());
                for (const QJsonObject& element : elements) {
                    X entity;
                    QString failure;
                    // One element that fails drops the elements already converted. It is logged
                    // under the element's type, not the list's.
                    if (!entry->fromJson(element, &entity, failure)) {
                        _logFailure(typeName<X>(), failure);
                        return std::nullopt;
                    }
                    list.append(std::move(entity));
                }
                return list;
            }
        }
    }
    // Reached when M is not a list, its element is not an entity, or the element class has no
    // entry. An array passed for a single entity type ends here too.
    qCDebug(lcJson).noquote() << typeName<M>() + QStringLiteral(" not found");
    return std::nullopt;
}

template <JsonEntity X>
const JsonConvertClassCollection::Entry* JsonConvert::_entry() {
    // Looked up once for each X and kept for the life of the program. A null result is kept as
    // well, so the class has to be registered before its first conversion.
    static const JsonConvertClassCollection::Entry* const entry =
        JsonConvertClassCollection::instance().find(QString::fromLatin1(X::entityName), typeid(X));
    return entry;
}

template <JsonEntity X>
bool JsonConvert::fromJsonObject(const QJsonObject& json, X& entity, QString& failure) {
    // The && fold runs in table order and stops at the first false, leaving later fields unread
    // and `entity` half filled. An empty table folds to true, which is how CaptchaRepData accepts
    // every object.
    return std::apply([&](const auto&... field) { return (_readField(json, entity, field, failure) && ...); },
                      X::fields());
}

template <class X, class T>
bool JsonConvert::_readField(const QJsonObject& json, X& entity, const EntityField<X, T>& field,
                             QString& failure) {
    // A missing key comes back as Undefined, which is treated below like an explicit null.
    const QJsonValue value = json.value(QLatin1String(field.key));
    if constexpr (JsonListOf<T>::value) {
        using Element = typename JsonListOf<T>::Element;
        // Returns without touching the member, which is still absent in a freshly built entity.
        if (value.isNull() || value.isUndefined()) return true;
        if (!value.isArray()) {
            failure =
                QStringLiteral("\"%1\" is not a list: %2").arg(QLatin1String(field.key), shapeOf(value));
            return false;
        }
        const QJsonArray array = value.toArray();
        T list;
        list.reserve(array.size());
        for (qsizetype i = 0; i < array.size(); ++i) {
            if constexpr (std::is_same_v<Element, QJsonValue>) {
                // Raw values skip convert, which would refuse null, so nulls stay in the list at
                // their positions.
                list.append(array.at(i));
            } else {
                std::optional<Element> element = convert<Element>(array.at(i));
                // A list must not silently lose elements and shift the rest, so one miss fails it.
                // The index counts from 0: for ["a", null] under tags, the text names element 1 as
                // null or not a String.
                if (!element) {
                    failure = QStringLiteral("\"%1\" element %2 is null or not a %3")
                                  .arg(QLatin1String(field.key))
                                  .arg(i)
                                  .arg(typeName<Element>());
                    return false;
                }
                list.append(std::move(*element));
            }
        }
        // Assigned only after the last element passed, so a failed list leaves no partial content
        // in the member.
        entity.*field.member = std::move(list);
    } else {
        // An unusable value becomes absent and the method still returns true: a code of "abc" does
        // not cost the other fields. Nested entities count as single values here, so their
        // failures end at this line.
        entity.*field.member = convert<T>(value);
    }
    return true;
}

template <JsonEntity X>
OrderedJson JsonConvert::toJson(const X& entity) {
    QList<OrderedJson::Member> members;
    std::apply(
        [&](const auto&... field) {
            // The comma fold below appends one member per row from left to right, which gives the
            // output the order of the table.
            members.reserve(sizeof...(field));
            (members.append(OrderedJson::Member(
                 QString::fromLatin1(field.key),
                 (entity.*field.member).has_value() ? _write(*(entity.*field.member)) : OrderedJson())),
             ...);
        },
        X::fields());
    return OrderedJson::object(std::move(members));
}

template <class T>
OrderedJson JsonConvert::_write(const T& value) {
    if constexpr (std::is_same_v<T, QDateTime>) {
        // Keeps milliseconds, so a time written here can be read back by _asT without losing them.
        return value.toString(Qt::ISODateWithMs);
    } else if constexpr (std::is_same_v<T, QJsonValue> || std::is_same_v<T, QJsonObject>) {
        return OrderedJson::fromJsonValue(QJsonValue(value));
    } else if constexpr (JsonEntity<T>) {
        return toJson(value);
    } else if constexpr (JsonListOf<T>::value) {
        QList<OrderedJson> items;
        items.reserve(value.size());
        // Each item goes through the full dispatch again, so lists of entities and lists within
        // lists are written as well.
        for (const auto& item : value) items.append(_write(item));
        return OrderedJson::array(std::move(items));
    } else {
        // Texts, integers, doubles and bools end here. A new field type needs a branch above or an
        // OrderedJson constructor that takes it.
        return OrderedJson(value);
    }
}
