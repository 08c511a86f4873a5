#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest>

// The app's static view modules; the player module is a plugin found on the import path.
Q_IMPORT_QML_PLUGIN(Tangliguo_WidgetsPlugin)
Q_IMPORT_QML_PLUGIN(Tangliguo_UtilsPlugin)

QUICK_TEST_MAIN(tangliguo_views)
