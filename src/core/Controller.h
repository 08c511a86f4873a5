#pragma once

#include <QObject>
#include <QStringList>
#include <QVariantMap>

// A controller with the lifecycle of the page (or the application) that registered it: onInit when it is
// registered, onReady after its page's first frame, onClose when its route is removed.
class Controller : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual void onInit() {}
    virtual void onReady() {}
    virtual void onClose() {}
    // How a page below came to the top again: a route change found it, or the page over it was left with
    // its own back control.
    enum class Return { Navigated, Back };

    // Its page is on top again because a route change found it below (what was opened over it is gone), or
    // it is on top and asked to show these arguments in place.
    virtual void onReturn(const QVariantMap& arguments, Return how) {
        Q_UNUSED(arguments);
        Q_UNUSED(how);
    }

    // Asks the views registered under these ids to rebuild.
    Q_INVOKABLE void update(const QStringList& ids);

signals:
    void refreshed(const QString& id);
};
