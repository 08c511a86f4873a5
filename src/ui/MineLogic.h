#pragma once

#include <QtQml/qqmlregistration.h>

#include "Controller.h"
#include "MineState.h"

class AppControl;

// Controller of the user centre page; lives as long as its route.
class MineLogic : public Controller {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("registered by its route")
public:
    explicit MineLogic(QObject* parent = nullptr);

    void onInit() override;

    MineState state;

private:
    AppControl* _appControl;
};
