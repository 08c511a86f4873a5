#pragma once

#include <optional>

// One row of an entity's field table: the JSON key and the member that holds it. JsonConvert reads and
// writes every entity from its table, in table order.
template <class Owner, class T>
struct EntityField {
    const char* key;
    std::optional<T> Owner::*member;
};

template <class Owner, class T>
EntityField(const char*, std::optional<T> Owner::*) -> EntityField<Owner, T>;
