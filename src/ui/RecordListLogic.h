#pragma once

#include <QtQml/qqmlregistration.h>

#include "ExtResult.h"
#include "PagedListLogic.h"
#include "RecordListModel.h"
#include "ToastUtil.h"

// A paged list of purchase or coin usage records. A failed page shows the error's text.
class RecordListLogic : public PagedListLogic {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("a base of the record list controllers")
    Q_PROPERTY(RecordListModel* list READ list CONSTANT)
public:
    using PagedListLogic::PagedListLogic;

    RecordListModel* list() { return &_list; }

protected:
    // Takes the answer of `page`: its rows, each made by `convert`, after those shown (page 1 replaces them).
    // An answer without data counts as an empty page.
    template <class Entity, class Convert>
    void takeAnswer(int page, const ExtResult<Entity>& result, Convert convert) {
        if (!result.hasSuccess()) {
            pageFailed();
            if (result.hasError()) ToastUtil::showToast(result.error().toString());
            return;
        }
        QList<RecordRow> rows;
        if (result.data().data && result.data().data->list) {
            for (const auto& record : *result.data().data->list) rows.append(convert(record));
        }
        if (page == 1)
            _list.reset(rows);
        else
            _list.append(rows);
        pageAnswered(page, rows.size());
    }

private:
    RecordListModel _list;
};
