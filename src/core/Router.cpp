#include "Router.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QQmlEngine>
#include <QThreadPool>
#include <QTimer>
#include <algorithm>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "Controller.h"
#include "ControllerRegistry.h"

// Off by default; the router benchmark follows the stack's depth by its info lines.
Q_LOGGING_CATEGORY(lcRouter, "tangliguo.router", QtWarningMsg)

namespace {
// A page left behind frees its memory on several threads, the player's among them. glibc keeps what its
// per-thread pools got back for later use, so without handing the free pages to the system each video page
// visited adds a few MiB of resident memory, for some thirty visits. Once the view has let the page go; off
// the user's thread, as trimming walks every pool.
void trimMemorySoon() {
#if defined(__GLIBC__)
    if (!QCoreApplication::instance()) return;
    QTimer::singleShot(500, QCoreApplication::instance(),
                       [] { QThreadPool::globalInstance()->start([] { malloc_trim(0); }); });
#endif
}
}  // namespace

Router& Router::instance() {
    static Router router;
    return router;
}

Router* Router::create(QQmlEngine*, QJSEngine*) {
    QQmlEngine::setObjectOwnership(&instance(), QQmlEngine::CppOwnership);
    return &instance();
}

void Router::setRoutes(std::vector<Route> routes) {
    _routes = std::move(routes);
}

bool Router::push(const QString& name, const QVariantMap& arguments) {
    const Route* route = _find(name);
    if (!route) return false;
    if (_returnTo(name, arguments, Controller::Return::Navigated)) return true;
    _stack.push_back(_open(*route, arguments));
    const Entry& entry = _stack.back();
    emit pushed(entry.id, route->page, entry.controller, entry.arguments);
    _changed();
    return true;
}

bool Router::replace(const QString& name, const QVariantMap& arguments) {
    return _replace(name, arguments, Controller::Return::Navigated);
}

bool Router::backTo(const QString& name) {
    return _replace(name, {}, Controller::Return::Back);
}

bool Router::showInPlace(const QString& name, const QVariantMap& arguments) {
    if (_stack.empty() || _stack.back().name != name || !_stack.back().controller)
        return replace(name, arguments);
    _stack.back().controller->onReturn(arguments, Controller::Return::Navigated);
    return true;
}

bool Router::_replace(const QString& name, const QVariantMap& arguments, Controller::Return how) {
    const Route* route = _find(name);
    if (!route) return false;
    if (_returnTo(name, arguments, how)) return true;
    // The old page's controllers go first, so that the new page registers fresh ones of the same type.
    if (!_stack.empty()) {
        Entry old = _stack.back();
        _stack.pop_back();
        _remove(old);
    }
    _stack.push_back(_open(*route, arguments));
    const Entry& entry = _stack.back();
    emit replaced(entry.id, route->page, entry.controller, entry.arguments);
    _changed();
    return true;
}

bool Router::back() {
    if (_stack.size() < 2) return false;
    Entry old = _stack.back();
    _stack.pop_back();
    emit popped();
    _remove(old);
    _changed();
    return true;
}

QString Router::currentName() const {
    return _stack.empty() ? QString() : _stack.back().name;
}

const Router::Entry* Router::current() const {
    return _stack.empty() ? nullptr : &_stack.back();
}

QVariantMap Router::arguments() const {
    return _stack.empty() ? QVariantMap() : _stack.back().arguments;
}

void Router::pageShown(int routeId) {
    if (std::find(_ready.begin(), _ready.end(), routeId) != _ready.end()) return;
    auto it =
        std::find_if(_stack.begin(), _stack.end(), [routeId](const Entry& e) { return e.id == routeId; });
    if (it == _stack.end()) return;
    _ready.push_back(routeId);
    for (Controller* c : ControllerRegistry::instance().controllersOf(routeId)) c->onReady();
}

void Router::reset() {
    while (!_stack.empty()) {
        Entry old = _stack.back();
        _stack.pop_back();
        _remove(old);
    }
    _nextId = 1;
}

const Router::Route* Router::_find(const QString& name) const {
    auto it = std::find_if(_routes.begin(), _routes.end(), [&](const Route& r) { return r.name == name; });
    if (it == _routes.end()) {
        qCWarning(lcRouter) << "no route named" << name;
        return nullptr;
    }
    return &*it;
}

Router::Entry Router::_open(const Route& route, const QVariantMap& arguments) {
    Entry entry;
    entry.id = _nextId++;
    entry.name = route.name;
    entry.arguments = arguments;
    // Arguments are set before the controllers' onInit, which reads them.
    _stack.push_back(entry);
    entry.controller = route.registerControllers ? route.registerControllers(entry.id) : nullptr;
    _stack.pop_back();
    return entry;
}

bool Router::_returnTo(const QString& name, const QVariantMap& arguments, Controller::Return how) {
    if (_stack.empty()) return false;
    // The top page itself only when nothing of it would be made fresh: its controllers outlive it (home).
    // A page with controllers of its own is made again by replacing it with its route.
    const bool topIsKept = ControllerRegistry::instance().controllersOf(_stack.back().id).empty();
    const auto searched = topIsKept ? _stack.end() : _stack.end() - 1;
    const auto below = std::find_if(_stack.begin(), searched, [&](const Entry& e) { return e.name == name; });
    if (below == searched) return false;
    const auto keep = static_cast<std::size_t>(below - _stack.begin()) + 1;
    while (_stack.size() > keep) {
        Entry old = _stack.back();
        _stack.pop_back();
        emit popped();
        _remove(old);
    }
    Entry& entry = _stack.back();
    entry.arguments = arguments;
    if (entry.controller) entry.controller->onReturn(arguments, how);
    _changed();
    return true;
}

void Router::_changed() {
    qCInfo(lcRouter) << "stack" << _stack.size() << currentName();
    emit currentChanged();
}

void Router::_remove(const Entry& entry) {
    std::erase(_ready, entry.id);
    ControllerRegistry::instance().removeRoute(entry.id);
    trimMemorySoon();
}
