#pragma once

#include <qcoro/qcorotask.h>

#include "AppBase.h"

// Loads the stored session record into `localInfo` and stores it again whenever the session changes.
class LocalInfoHelper : public AppBase {
    Q_OBJECT
public:
    using AppBase::AppBase;

    QCoro::Task<bool> initLocalInfo();
    QCoro::Task<bool> updateLocalInfoCache();
};
