#pragma once

#include <QtQml/qqmlregistration.h>

#include <QObject>
#include <QQuickItem>

// When a paged list asks for its next page: once the bottom edge of what the view shows has come within
// `threshold` of the end of its rows (the footer below them does not count), while more may exist and no
// page is on its way. Only what is shown counts: rows a view makes ahead of time (its cache buffer) and the
// moment a page's rows are in the model but not yet laid out say nothing about where the user is.
class LoadMoreCheck : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool enableLoad MEMBER m_enableLoad NOTIFY changed)
    Q_PROPERTY(bool loading MEMBER m_loading NOTIFY changed)
    Q_PROPERTY(qreal threshold MEMBER m_threshold NOTIFY changed)
public:
    // Where a view stands, in its content's coordinates (the top of the first row is 0).
    struct View {
        int count = 0;
        qreal top = 0;            // the top edge of what is shown
        qreal height = 0;         // how much is shown
        qreal contentHeight = 0;  // the rows and the footer
        qreal footerHeight = 0;
    };
    struct Paging {
        bool enableLoad = false;
        bool loading = false;
        qreal threshold = 0;
    };

    using QObject::QObject;

    static bool wantsNextPage(const View& view, const Paging& paging);
    // The same for a ListView or GridView, read from its properties.
    Q_INVOKABLE bool wantsNextPage(QQuickItem* list) const;

signals:
    void changed();

private:
    bool m_enableLoad = false;
    bool m_loading = false;
    qreal m_threshold = 0;
};
