#pragma once

#include <QList>
#include <optional>

// The guard before a list is drawn or taken from an answer: present and not empty.
class ListUtil {
public:
    template <class T>
    static bool checkNull(const std::optional<QList<T>>& list) {
        return list && !list->isEmpty();
    }
};
