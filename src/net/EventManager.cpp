#include "EventManager.h"

EventManager& EventManager::instance() {
    static EventManager manager;
    return manager;
}

void EventManager::_deliver(std::type_index type, const void* event) {
    auto found = _listeners.find(type);
    if (found == _listeners.end()) return;
    auto& listeners = found->second;
    std::erase_if(listeners, [](const Listener& l) { return l.context.isNull(); });
    // A listener may subscribe further listeners; deliver to the ones present now.
    const auto current = listeners;
    for (const auto& l : current) {
        if (!l.context.isNull()) l.call(event);
    }
}
