#pragma once

#include <QtGlobal>
#include <functional>
#include <map>
#include <memory>
#include <typeindex>
#include <vector>

#include "Controller.h"

// Typed registry of the live controllers. A controller is either permanent or bound to the route that
// registered it, and is deleted (after onClose) when that route is removed.
class ControllerRegistry {
public:
    static constexpr int permanent = 0;

    static ControllerRegistry& instance();

    // Registers a controller made by `make` for `routeId`; a type that is already registered yields the
    // registered instance and `make` is not called.
    template <class T>
    T* put(std::function<T*()> make, int routeId = permanent) {
        if (T* found = find<T>()) return found;
        T* made = make();
        _entries[std::type_index(typeid(T))] = Entry{made, routeId};
        made->onInit();
        return made;
    }

    template <class T>
    T* find() const {
        auto it = _entries.find(std::type_index(typeid(T)));
        return it == _entries.end() ? nullptr : static_cast<T*>(it->second.controller);
    }

    template <class T>
    bool isRegistered() const {
        return find<T>() != nullptr;
    }

    // Controllers registered by a route, in no particular order.
    std::vector<Controller*> controllersOf(int routeId) const;

    // Closes and deletes every controller bound to the route.
    void removeRoute(int routeId);

    // Test support: closes and deletes everything, permanent controllers included.
    void clear();

private:
    struct Entry {
        Controller* controller;
        int routeId;
    };
    std::map<std::type_index, Entry> _entries;
};
