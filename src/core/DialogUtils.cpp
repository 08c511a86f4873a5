#include "DialogUtils.h"

#include "DialogHost.h"

void DialogUtils::showCommonDialog(const QUrl& content, const QVariantMap& properties, bool dismissible) {
    DialogHost::instance().show(content, properties, dismissible);
}
