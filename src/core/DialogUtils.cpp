#include "DialogUtils.h"

#include "AppControl.h"
#include "DialogHost.h"

void DialogUtils::showCommonDialog(const QUrl& content, const QVariantMap& properties, bool dismissible) {
    // Every opening starts the payment area at its prompt.
    if (AppControl* control = AppControl::instance()) control->setPayAgreed(false);
    DialogHost::instance().show(content, properties, dismissible);
}
