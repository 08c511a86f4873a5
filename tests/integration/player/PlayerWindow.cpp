#include "PlayerWindow.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QtTest/QTest>

std::unique_ptr<QQuickView> showPlayerView(QObject* player, QString& error) {
    auto view = std::make_unique<QQuickView>();
    view->engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    view->setResizeMode(QQuickView::SizeRootObjectToView);
    view->setSource(QUrl(QStringLiteral("qrc:/qt/qml/Tangliguo/Player/PlayerView.qml")));
    if (view->rootObject() == nullptr) {
        error = view->errors().value(0).toString();
        return nullptr;
    }
    view->rootObject()->setProperty("player", QVariant::fromValue(player));
    view->resize(360, 640);
    view->show();
    if (!QTest::qWaitForWindowExposed(view.get())) {
        error = QStringLiteral("the window was never exposed");
        return nullptr;
    }
    return view;
}
