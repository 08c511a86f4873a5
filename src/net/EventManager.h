#pragma once

#include <QObject>
#include <QPointer>
#include <functional>
#include <typeindex>
#include <unordered_map>
#include <vector>

// The application's event bus. Listeners subscribe by event type; delivery is queued, so a listener
// always runs after the code that fired the event has returned.
class EventManager : public QObject {
    Q_OBJECT
public:
    static EventManager& instance();

    template <class E>
    void listen(QObject* context, std::function<void(const E&)> listener) {
        _listeners[std::type_index(typeid(E))].push_back(
            {QPointer<QObject>(context),
             [listener = std::move(listener)](const void* e) { listener(*static_cast<const E*>(e)); }});
    }

    template <class E>
    void fire(E event) {
        QMetaObject::invokeMethod(
            this, [this, event = std::move(event)] { _deliver(std::type_index(typeid(E)), &event); },
            Qt::QueuedConnection);
    }

private:
    struct Listener {
        QPointer<QObject> context;
        std::function<void(const void*)> call;
    };

    void _deliver(std::type_index type, const void* event);

    std::unordered_map<std::type_index, std::vector<Listener>> _listeners;
};
