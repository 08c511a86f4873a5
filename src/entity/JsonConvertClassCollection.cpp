#include "JsonConvertClassCollection.h"

#include "CommonEntity.h"
#include "JsonConvert.h"
#include "LocalInfoEntity.h"

namespace {

template <class X>
JsonConvertClassCollection::Entry entry() {
    return {QString::fromLatin1(X::entityName), &typeid(X),
            [](const QJsonObject& json, void* entity, QString& failure) {
                return JsonConvert::fromJsonObject(json, *static_cast<X*>(entity), failure);
            }};
}

}  // namespace

JsonConvertClassCollection::JsonConvertClassCollection()
    : _entries{
          entry<CommonBoolEntity>(),
          entry<CommonStringEntity>(),
          entry<LocalInfoEntity>(),
      } {}

const JsonConvertClassCollection& JsonConvertClassCollection::instance() {
    static const JsonConvertClassCollection collection;
    return collection;
}

bool JsonConvertClassCollection::containsKey(const QString& name) const {
    for (const Entry& entry : _entries)
        if (entry.name == name) return true;
    return false;
}

const JsonConvertClassCollection::Entry* JsonConvertClassCollection::find(const QString& name,
                                                                          const std::type_info& type) const {
    for (const Entry& entry : _entries)
        if (entry.name == name && *entry.type == type) return &entry;
    return nullptr;
}
