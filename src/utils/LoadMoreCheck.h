#pragma once

#include <QtQml/qqmlregistration.h>

#include <QObject>
#include <QQuickItem>
#include <optional>

// When a paged list asks for its next page: once the bottom edge of what the view shows has come within
// `threshold` of the end of its rows, while more may exist and no page is on its way. The end of the rows is
// where the view has laid out its footer: rows a view makes ahead of time (its cache buffer), a content
// height reported while a page's rows are still being laid out, and a view not laid out yet say nothing about
// where the user is.
class LoadMoreCheck : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool enableLoad MEMBER m_enableLoad NOTIFY changed)
    Q_PROPERTY(bool loading MEMBER m_loading NOTIFY changed)
    Q_PROPERTY(qreal threshold MEMBER m_threshold NOTIFY changed)
public:
    // Where a view stands, in its content's coordinates.
    struct View {
        int count = 0;
        qreal top = 0;     // the top edge of what is shown
        qreal height = 0;  // how much is shown
        // The top of the footer, below the last row; none before the view has laid one out.
        std::optional<qreal> rowsEnd;
    };
    struct Paging {
        bool enableLoad = false;
        bool loading = false;
        qreal threshold = 0;
    };

    using QObject::QObject;

    static bool wantsNextPage(const View& view, const Paging& paging);
    // The same for a ListView or GridView with a footer, read from its properties.
    Q_INVOKABLE bool wantsNextPage(QQuickItem* list) const;

signals:
    void changed();

private:
    bool m_enableLoad = false;
    bool m_loading = false;
    qreal m_threshold = 0;
};
