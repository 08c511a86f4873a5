#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <typeinfo>

// The entity classes that JsonConvert may build, by name, in registration order.
class JsonConvertClassCollection {
public:
    // Fills `*entity` (of the entry's class) from `json`; false with `failure` set when the object is
    // unusable.
    using FromJson = bool (*)(const QJsonObject& json, void* entity, QString& failure);

    struct Entry {
        QString name;
        const std::type_info* type;
        FromJson fromJson;
    };

    static const JsonConvertClassCollection& instance();

    bool containsKey(const QString& name) const;
    // The entry registered under `name` for exactly this class, or null.
    const Entry* find(const QString& name, const std::type_info& type) const;
    const QList<Entry>& entries() const { return _entries; }

private:
    JsonConvertClassCollection();

    QList<Entry> _entries;
};
