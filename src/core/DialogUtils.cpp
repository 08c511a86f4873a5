#include "DialogUtils.h"

#include "AppControl.h"

void DialogUtils::showCommonDialog(DialogHost::Dialog kind, QVariantMap properties, bool dismissible) {
    // Every opening starts the payment area at its prompt.
    if (AppControl* control = AppControl::instance()) control->setPayAgreed(false);
    DialogHost::instance().show(kind, std::move(properties), dismissible);
}
