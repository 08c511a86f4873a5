#pragma once

#include <QtQml/qqmlregistration.h>

#include <QPointer>
#include <QQuickFramebufferObject>
#include <memory>

#include "MpvCore.h"

class MpvPlayer;
class MpvSoftwareRenderer;

// The video view: shows the picture of one of the bound player's two engine slots over the whole item,
// which the view sizes to the picture's shape. It draws with OpenGL, or into memory under Qt Quick's software
// renderer.
class MpvVideoItem : public QQuickFramebufferObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject* player READ player WRITE setPlayer NOTIFY playerChanged)
    Q_PROPERTY(int slot READ slot WRITE setSlot NOTIFY slotChanged)
public:
    explicit MpvVideoItem(QQuickItem* parent = nullptr);
    ~MpvVideoItem() override;

    Renderer* createRenderer() const override;
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData* data) override;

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
    // From an engine thread: the item draws its next frame, on its own thread and only while it lives.
    static void requestFrame(QPointer<MpvVideoItem> item);

signals:
    void playerChanged();
    void slotChanged();

private:
    void _announceRenderReady();

    QPointer<MpvPlayer> _player;
    int _slot = 0;
    MpvCorePtr _readyCore;
    std::unique_ptr<MpvSoftwareRenderer> _software;
};
