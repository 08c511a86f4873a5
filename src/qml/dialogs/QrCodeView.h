#pragma once

#include <QtQml/qqmlregistration.h>

#include <QQuickPaintedItem>

#include "QrCodeUtil.h"

// Draws the QR code of `content` into its box: dark modules on white, a two-module quiet zone so phones and
// readers find it, nothing when the content is empty.
class QrCodeView : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString content READ content WRITE setContent NOTIFY contentChanged)
public:
    explicit QrCodeView(QQuickItem* parent = nullptr);

    QString content() const { return _content; }
    void setContent(const QString& content);

    void paint(QPainter* painter) override;

signals:
    void contentChanged();

protected:
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

private:
    QString _content;
    QrCodeUtil::Symbol _symbol;
};
