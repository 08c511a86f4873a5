/*
 * Plugs favourites into the drama grid by overriding its page fetch, its clear question and its
 * clear request; paging and confirmation stay in the base classes.
 */
#pragma once

#include <QtQml/qqmlregistration.h>

#include "DramaGridLogic.h"

// The dramas the user marked as favourites.
class CollectLogic : public DramaGridLogic {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("registered by the user centre")
public:
    using DramaGridLogic::DramaGridLogic;

    QCoro::Task<> fetchPlayletCollection(int page);

protected:
    // Paging reaches the favourites request through this hook.
    QCoro::Task<> fetchPage(int page) override { return fetchPlayletCollection(page); }
    QString clearQuestion() const override { return QStringLiteral("确定清除全部收藏吗？"); }
    QCoro::Task<ExtResult<QJsonValue>> sendClear() override;
};
