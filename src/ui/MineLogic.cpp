#include "MineLogic.h"

#include "AppControl.h"

MineLogic::MineLogic(QObject* parent) : Controller(parent), _appControl(AppControl::instance()) {}

void MineLogic::onInit() {
    connect(_appControl, &AppControl::loginStateViewUpdate, this,
            [this] { update({QStringLiteral("mine_view")}); });
}
