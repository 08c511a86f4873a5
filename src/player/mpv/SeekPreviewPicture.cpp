/*
 * Paints the preview's current picture stretched over the whole item, repainting whenever that
 * picture changes or another preview is set.
 */
#include "SeekPreviewPicture.h"

#include <QPainter>

SeekPreviewPicture::SeekPreviewPicture(QQuickItem* parent) : QQuickPaintedItem(parent) {}

void SeekPreviewPicture::paint(QPainter* painter) {
    if (!_preview || !_preview->hasPicture()) return;
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(boundingRect(), _preview->picture());
}

void SeekPreviewPicture::setPreview(SeekPreview* preview) {
    if (_preview == preview) return;
    // Without this, a replaced preview that lives on would keep repainting the item.
    if (_preview) disconnect(_preview, nullptr, this, nullptr);
    _preview = preview;
    if (_preview) connect(_preview, &SeekPreview::pictureChanged, this, [this] { update(); });
    update();
    emit previewChanged();
}
