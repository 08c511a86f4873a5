#include <QQmlEngine>
#include <QtQuickTest>

#include "AppControl.h"
#include "AppPages.h"
#include "Config.h"
#include "ControllerRegistry.h"
#include "DialogHost.h"
#include "DialogProbe.h"
#include "QmlPlugins.h"
#include "Router.h"

class Setup : public QObject {
    Q_OBJECT
public slots:
    void applicationAvailable() {
        // Nothing answers here: the store and user loads of the controller fail silently.
        Config::instance().host = QStringLiteral("http://127.0.0.1:9");
        ControllerRegistry::instance().put<AppControl>([] { return new AppControl(nullptr); });
        const QUrl page = QUrl::fromLocalFile(QStringLiteral(TLG_TEST_PAGE));
        Router::instance().setRoutes(
            {{QStringLiteral("/a"), page, nullptr}, {QStringLiteral("/b"), page, nullptr}});
        DialogHost::instance().setDialogs(AppPages::dialogs());
    }
    void qmlEngineAvailable(QQmlEngine* engine) {
        engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        qmlRegisterSingletonInstance("DialogTest", 1, 0, "Probe", &_probe);
    }

private:
    DialogProbe _probe;
};

QUICK_TEST_MAIN_WITH_SETUP(dialog_layer, Setup)

#include "DialogLayerMain.moc"
