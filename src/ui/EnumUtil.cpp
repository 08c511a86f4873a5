/*
 * Derives a caption panel's gradient from one base colour per rank and shares a single instance
 * with QML.
 */
#include "EnumUtil.h"

#include <QQmlEngine>

namespace {
const QRgb rankColors[] = {0x491D1D, 0x143333, 0x143314, 0x222259, 0x46304D, 0x333314};
}

EnumUtil* EnumUtil::create(QQmlEngine*, QJSEngine*) {
    static EnumUtil util;
    // The instance is a static object, so the QML engine must not take ownership and delete it.
    QQmlEngine::setObjectOwnership(&util, QQmlEngine::CppOwnership);
    return &util;
}

QList<QColor> EnumUtil::getColorList(int index) {
    if (index < 0 || index >= int(std::size(rankColors))) return {};
    const QColor solid(rankColors[index]);
    QColor clear = solid;
    clear.setAlphaF(0);
    QColor translucent = solid;
    translucent.setAlphaF(0.65f);
    return {clear, translucent, solid, solid, solid};
}
