#pragma once

#include <QVariantMap>

#include "DialogHost.h"

// The one way the store, lock, report and login dialogs are shown: modal, over the current page.
class DialogUtils {
public:
    static void showCommonDialog(DialogHost::Dialog kind, QVariantMap properties = {},
                                 bool dismissible = true);
};
