#include "ControllerRegistry.h"

#include <QTimer>

ControllerRegistry& ControllerRegistry::instance() {
    static ControllerRegistry registry;
    return registry;
}

std::vector<Controller*> ControllerRegistry::controllersOf(int routeId) const {
    std::vector<Controller*> found;
    for (const auto& [type, entry] : _entries) {
        if (entry.routeId == routeId) found.push_back(entry.controller);
    }
    return found;
}

void ControllerRegistry::removeRoute(int routeId) {
    std::vector<Controller*> closing;
    for (auto it = _entries.begin(); it != _entries.end();) {
        if (it->second.routeId == routeId && routeId != permanent) {
            closing.push_back(it->second.controller);
            it = _entries.erase(it);
        } else {
            ++it;
        }
    }
    // Deleted once the page being taken down is gone (its view deletes it later from this same turn of the
    // event loop): until then it still reads its controller.
    for (Controller* c : closing) {
        c->onClose();
        QTimer::singleShot(0, c, &QObject::deleteLater);
    }
}

void ControllerRegistry::clear() {
    auto entries = std::move(_entries);
    _entries.clear();
    // At once, not later: work the controllers still have under way stops here, and a late answer finds them
    // gone instead of reaching a test that has already ended.
    for (auto& [type, entry] : entries) {
        entry.controller->onClose();
        delete entry.controller;
    }
}
