/*
 * Encodes the content once when it changes, keeps the symbol, and paints it as black squares
 * centred in the item. Painting works in item units, while the texture behind it is sized
 * separately from the item's geometry.
 */
#include "QrCodeView.h"

#include <QPainter>

namespace {
constexpr int quietModules = 2;
// The item is drawn scaled with the design; a finer texture keeps the modules sharp when scaled.
constexpr int textureScale = 4;
}  // namespace

QrCodeView::QrCodeView(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(false);
    setSmooth(false);
    setFillColor(Qt::white);
}

void QrCodeView::setContent(const QString& content) {
    if (_content == content) return;
    _content = content;
    _symbol = QrCodeUtil::buildQrCode(content);
    emit contentChanged();
    update();
}

void QrCodeView::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    // Four texture pixels per unit on each side: a 100 by 100 item gets a 400 by 400 texture.
    setTextureSize(newGeometry.size().toSize() * textureScale);
}

void QrCodeView::paint(QPainter* painter) {
    // With no symbol just the white fill remains.
    if (_symbol.modules.isEmpty()) return;
    // The margin counts on both sides. A 21-module symbol spans 25, so in a 200 by 100 box the
    // side is 100, a module is 4 and the first one starts at (58, 8).
    const int span = _symbol.width + 2 * quietModules;
    const qreal side = qMin(width(), height());
    const qreal module = side / span;
    const QPointF origin((width() - side) / 2 + quietModules * module,
                         (height() - side) / 2 + quietModules * module);
    painter->setRenderHint(QPainter::Antialiasing, false);
    for (int y = 0; y < _symbol.width; ++y) {
        for (int x = 0; x < _symbol.width; ++x) {
            if (!_symbol.modules.at(y * _symbol.width + x)) continue;
            painter->fillRect(QRectF(origin.x() + x * module, origin.y() + y * module, module, module),
                              Qt::black);
        }
    }
}
