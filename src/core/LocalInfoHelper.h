#pragma once

#include <qcoro/qcorotask.h>

#include "AppBase.h"

// Loads the stored session record into `localInfo` and stores it again whenever the session changes.
class LocalInfoHelper : public AppBase {
    Q_OBJECT
public:
    using AppBase::AppBase;

    QCoro::Task<bool> initLocalInfo();
    // False when the store refused the record: the user is told once per run, and a refused sign-out leaves
    // the old record unreadable.
    QCoro::Task<bool> updateLocalInfoCache();

private:
    bool _toldStoreFailed = false;
};
