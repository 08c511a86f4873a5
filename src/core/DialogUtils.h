#pragma once

#include <QUrl>
#include <QVariantMap>

// The one way the store, lock, report and confirm dialogs are shown: modal, over the current page.
class DialogUtils {
public:
    static void showCommonDialog(const QUrl& content, const QVariantMap& properties = {},
                                 bool dismissible = true);
};
