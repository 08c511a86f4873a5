#pragma once

#include <qcoro/qcorotask.h>

#include <QString>

#include "LocalInfoEntity.h"

// Reads and writes the session record under "_localInfo" in the preference store, sealed at rest.
class LocalInfoUtils {
public:
    static inline const QString key = QStringLiteral("_localInfo");

    static QCoro::Task<LocalInfoEntity> getLocalInfo();
    static QCoro::Task<bool> setLocalInfo(LocalInfoEntity record);

    // The preference store file; empty for the platform's default location. Tests point it elsewhere.
    static inline QString storePath;
};
