#pragma once

#include <QtQml/qqmlregistration.h>

#include <QPointer>
#include <QQuickPaintedItem>

#include "SeekPreview.h"

// Shows the seek preview's picture over the whole item; empty while there is none.
class SeekPreviewPicture : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(SeekPreview* preview READ preview WRITE setPreview NOTIFY previewChanged)
public:
    explicit SeekPreviewPicture(QQuickItem* parent = nullptr);

    void paint(QPainter* painter) override;

    SeekPreview* preview() const { return _preview; }
    void setPreview(SeekPreview* preview);

signals:
    void previewChanged();

private:
    QPointer<SeekPreview> _preview;
};
