#pragma once

#include <QtQml/qqmlregistration.h>

#include <QJsonValue>
#include <QList>
#include <QVariantMap>

#include "CoverListModel.h"
#include "ExtResult.h"
#include "PagedListLogic.h"
#include "PlayletContentInfoEntity.h"

// A paged grid of the user's dramas (watch history or favourites) that opens a drama where the user left it
// and clears the whole list on the server once the user has confirmed. A failed page shows nothing.
class DramaGridLogic : public PagedListLogic {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("a base of the history and favourites controllers")
    Q_PROPERTY(CoverListModel* list READ list CONSTANT)
public:
    using PagedListLogic::PagedListLogic;

    CoverListModel* list() { return &_list; }
    const QList<PlayletContentInfoData>& dramas() const { return _dramas; }

    // The video page's arguments: the drama at the episode last watched, or at its first episode.
    static QVariantMap videoArguments(const PlayletContentInfoData& drama);

    // A cell tap: the video page replaces the user centre.
    Q_INVOKABLE void open(int index);
    // "清除": asks first, then clears.
    Q_INVOKABLE void askClear();
    // Deletes the whole list on the server, then loads page 1 again.
    QCoro::Task<> clear();

protected:
    virtual QString clearQuestion() const = 0;
    virtual QCoro::Task<ExtResult<QJsonValue>> sendClear() = 0;

    // Takes the answer of `page`; an answer without data counts as an empty page.
    void takeAnswer(int page, const ExtResult<PlayletContentInfoEntity>& result);

private:
    QCoro::Task<> _askClear();

    QList<PlayletContentInfoData> _dramas;
    CoverListModel _list;
};
