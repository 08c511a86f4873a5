#pragma once

#include <QtQml/qqmlregistration.h>

#include <QColor>
#include <QList>
#include <QObject>

class QQmlEngine;
class QJSEngine;

// Colours of the ranking covers' caption panels.
class EnumUtil : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    static EnumUtil* create(QQmlEngine*, QJSEngine*);

    // The five gradient stops for ranks 0 to 5: transparent, 65 %, then opaque three times; else none.
    static QList<QColor> getColorList(int index);
    Q_INVOKABLE QList<QColor> colorList(int index) const { return getColorList(index); }

private:
    // Not default-constructible from outside: QML must take the one instance from create().
    EnumUtil() = default;
};
