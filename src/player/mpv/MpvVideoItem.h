#pragma once

#include <QtQml/qqmlregistration.h>

#include <QPointer>
#include <QQuickFramebufferObject>

#include "MpvCore.h"

class MpvPlayer;

// The video view: shows the picture of one of the bound player's two engine slots over the whole item,
// which the view sizes to the picture's shape.
class MpvVideoItem : public QQuickFramebufferObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject* player READ player WRITE setPlayer NOTIFY playerChanged)
    Q_PROPERTY(int slot READ slot WRITE setSlot NOTIFY slotChanged)
public:
    explicit MpvVideoItem(QQuickItem* parent = nullptr);

    Renderer* createRenderer() const override;

    QObject* player() const;
    void setPlayer(QObject* player);
    int slot() const { return _slot; }
    void setSlot(int slot);

    // Read by the renderer while this item's thread waits.
    MpvCorePtr core() const;
    // Whether the slot shown is the player's playing one.
    bool showsActiveSlot() const;
    QSize videoSize() const;
    // The renderer made a render context for this core.
    void markRenderReady(const MpvCorePtr& core);

signals:
    void playerChanged();
    void slotChanged();

private:
    void _announceRenderReady();

    QPointer<MpvPlayer> _player;
    int _slot = 0;
    MpvCorePtr _readyCore;
};
