#include "SearchLogic.h"

#include "AppControl.h"

SearchLogic::SearchLogic(QObject* parent) : Controller(parent), _appControl(AppControl::instance()) {}

void SearchLogic::onInit() {
    connect(_appControl, &AppControl::loginStateViewUpdate, this,
            [this] { update({QStringLiteral("search_view")}); });
}
