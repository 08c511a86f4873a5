#pragma once

#include <QtQml/qqmlregistration.h>

#include <QPointer>
#include <QQuickFramebufferObject>

#include "MpvCore.h"

class MpvPlayer;

// The video view: shows the picture of the bound player over the whole item, which the view sizes to the
// picture's shape.
class MpvVideoItem : public QQuickFramebufferObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject* player READ player WRITE setPlayer NOTIFY playerChanged)
public:
    explicit MpvVideoItem(QQuickItem* parent = nullptr);

    Renderer* createRenderer() const override;

    QObject* player() const;
    void setPlayer(QObject* player);

    // Read by the renderer while this item's thread waits.
    MpvCorePtr core() const;
    QSize videoSize() const;
    // The renderer made a render context for this core.
    void markRenderReady(const MpvCorePtr& core);

signals:
    void playerChanged();

private:
    void _announceRenderReady();

    QPointer<MpvPlayer> _player;
    MpvCorePtr _readyCore;
};
