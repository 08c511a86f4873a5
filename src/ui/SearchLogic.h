#pragma once

#include <QtQml/qqmlregistration.h>

#include "Controller.h"
#include "SearchState.h"

class AppControl;

// Controller of the search page; lives as long as its route.
class SearchLogic : public Controller {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("registered by its route")
public:
    explicit SearchLogic(QObject* parent = nullptr);

    void onInit() override;

    SearchState state;

private:
    AppControl* _appControl;
};
