#pragma once

#include <QtQml/qqmlregistration.h>

#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariantMap>
#include <functional>
#include <vector>

#include "Controller.h"

class QQmlEngine;
class QJSEngine;

// Named routes with push / replace / back and an argument map. Each route entry on the stack has its own id;
// the controllers its page registers are bound to that id and removed with it. A route is on the stack at
// most once: opening a route that lies below the top returns to that page, removing the pages over it; a top
// page whose controllers outlive it (home) is returned to as well instead of being built again. The QML
// StackView follows the signals.
class Router : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString currentName READ currentName NOTIFY currentChanged)
public:
    struct Route {
        QString name;
        QUrl page;
        // Registers the page's controllers for the given route id and returns the page's own controller.
        std::function<Controller*(int routeId)> registerControllers;
    };

    struct Entry {
        int id = 0;
        QString name;
        QVariantMap arguments;
        Controller* controller = nullptr;
    };

    static Router& instance();
    static Router* create(QQmlEngine*, QJSEngine*);

    void setRoutes(std::vector<Route> routes);
    const std::vector<Route>& routes() const { return _routes; }

    Q_INVOKABLE bool push(const QString& name, const QVariantMap& arguments = {});
    Q_INVOKABLE bool replace(const QString& name, const QVariantMap& arguments = {});
    Q_INVOKABLE bool back();
    // The back control of the page on top: opens `name` as replace() does, and the page found below hears
    // that it was returned to by going back.
    bool backTo(const QString& name);
    // Opens `name` as replace() does, except when its page is the one on top: that page stays, and its
    // controller is handed the arguments (onReturn) to show them in place.
    bool showInPlace(const QString& name, const QVariantMap& arguments);

    QString currentName() const;
    const Entry* current() const;
    QVariantMap arguments() const;
    const std::vector<Entry>& stack() const { return _stack; }

    // Called by the view once the page of `routeId` has drawn its first frame.
    Q_INVOKABLE void pageShown(int routeId);

    // Test support: removes every route.
    void reset();

signals:
    void pushed(int routeId, const QUrl& page, QObject* controller, const QVariantMap& arguments);
    void replaced(int routeId, const QUrl& page, QObject* controller, const QVariantMap& arguments);
    void popped();
    void currentChanged();

private:
    // Not default-constructible from outside: QML must take the one instance from create().
    Router() = default;
    const Route* _find(const QString& name) const;
    Entry _open(const Route& route, const QVariantMap& arguments);
    bool _returnTo(const QString& name, const QVariantMap& arguments, Controller::Return how);
    bool _replace(const QString& name, const QVariantMap& arguments, Controller::Return how);
    void _changed();
    void _remove(const Entry& entry);

    std::vector<Route> _routes;
    std::vector<Entry> _stack;
    std::vector<int> _ready;
    int _nextId = 1;
};
