#pragma once

#include <QObject>
#include <QStringList>

// A controller with the lifecycle of the page (or the application) that registered it: onInit when it is
// registered, onReady after its page's first frame, onClose when its route is removed.
class Controller : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual void onInit() {}
    virtual void onReady() {}
    virtual void onClose() {}

    // Asks the views registered under these ids to rebuild.
    Q_INVOKABLE void update(const QStringList& ids);

signals:
    void refreshed(const QString& id);
};
