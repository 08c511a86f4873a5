#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <cstddef>
#include <utility>

// A JSON value whose objects keep their members in insertion order. QJsonObject sorts its keys, so every
// text this client writes (request bodies, tracking records, entities) is built with this type instead.
class OrderedJson {
public:
    using Member = std::pair<QString, OrderedJson>;
    enum class Type { Null, Bool, Integer, Double, String, Array, Object };

    OrderedJson();
    OrderedJson(std::nullptr_t);
    OrderedJson(bool value);
    OrderedJson(int value);
    OrderedJson(qint64 value);
    OrderedJson(double value);
    OrderedJson(const QString& value);
    OrderedJson(const char* utf8);

    static OrderedJson fromJsonValue(const QJsonValue& value);
    static OrderedJson array(QList<OrderedJson> items = {});
    static OrderedJson object(QList<Member> members = {});

    Type type() const { return _type; }
    bool isNull() const { return _type == Type::Null; }
    bool isObject() const { return _type == Type::Object; }
    bool isArray() const { return _type == Type::Array; }

    bool toBool() const { return _bool; }
    qint64 toInteger() const { return _integer; }
    double toDouble() const;
    const QString& toString() const { return _string; }

    // Object: replaces the member in place when the key exists, else appends it.
    void insert(const QString& key, OrderedJson value);
    void remove(const QString& key);
    bool contains(const QString& key) const;
    // Object member, or null when missing.
    OrderedJson value(const QString& key) const;
    // Array.
    void append(OrderedJson value);

    const QList<Member>& members() const { return _members; }
    const QList<OrderedJson>& items() const { return _items; }

    QJsonValue toJsonValue() const;
    // Compact UTF-8 text, object keys in order.
    QByteArray toJson() const;

    bool operator==(const OrderedJson& other) const;

private:
    void write(QByteArray& out) const;

    Type _type = Type::Null;
    bool _bool = false;
    qint64 _integer = 0;
    double _double = 0;
    QString _string;
    QList<OrderedJson> _items;
    QList<Member> _members;
};
