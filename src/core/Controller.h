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
    // Its page is on top again because a route change found it below: what was opened over it is gone.
    virtual void onReturn(const QVariantMap& arguments) { Q_UNUSED(arguments); }

    // Asks the views registered under these ids to rebuild.
    Q_INVOKABLE void update(const QStringList& ids);

signals:
    void refreshed(const QString& id);
};
