#pragma once

#include <QString>
#include <QStringList>

// State of the user centre page: the six menu entries and the selected one.
struct MineState {
    const QStringList menuIcons = {QStringLiteral("icon_history"),     QStringLiteral("icon_collect"),
                                   QStringLiteral("icon_consumption"), QStringLiteral("icon_use_coin"),
                                   QStringLiteral("icon_setting"),     QStringLiteral("icon_service")};
    const QStringList menuTitles = {QStringLiteral("观看历史"), QStringLiteral("我的收藏"),
                                    QStringLiteral("充值记录"), QStringLiteral("消耗记录"),
                                    QStringLiteral("设置"),     QStringLiteral("联系客服")};
    int selectedIndex = 0;
    QString searchController;
};
