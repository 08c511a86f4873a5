#include "HomePageLogic.h"

#include "AppControl.h"

HomePageLogic::HomePageLogic(QObject* parent) : Controller(parent), _appControl(AppControl::instance()) {}

void HomePageLogic::onInit() {
    connect(_appControl, &AppControl::loginStateViewUpdate, this,
            [this] { update({QStringLiteral("home_view")}); });
}
