#pragma once

#include <QtQml/qqmlregistration.h>

#include "Controller.h"
#include "HomePageState.h"

class AppControl;

// Controller of the home page; lives as long as its route.
class HomePageLogic : public Controller {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("registered by its route")
public:
    explicit HomePageLogic(QObject* parent = nullptr);

    void onInit() override;

    HomePageState state;

private:
    AppControl* _appControl;
};
