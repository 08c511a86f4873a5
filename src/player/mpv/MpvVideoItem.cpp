/*
 * Ties one slot of a player to the scene: changes of player, slot or core only schedule an update,
 * and the renderer then pulls the core and sizes from here during synchronisation. News travels
 * back through queued calls, so the player hears of a new render context on the item's thread.
 * Until that happens, the core's pending file stays unloaded.
 */
#include "MpvVideoItem.h"

#include <QCoreApplication>
#include <QQuickWindow>
#include <QSGRendererInterface>

#include "MpvPlayer.h"
#include "MpvRenderer.h"
#include "MpvSoftwareRenderer.h"

MpvVideoItem::MpvVideoItem(QQuickItem* parent) : QQuickFramebufferObject(parent) {
    // The renderer sizes the framebuffer to the picture.
    setTextureFollowsItemSize(false);
}

// Defined here, where MpvSoftwareRenderer is a complete type, as the unique_ptr needs to delete
// it.
MpvVideoItem::~MpvVideoItem() = default;

QQuickFramebufferObject::Renderer* MpvVideoItem::createRenderer() const {
    return new MpvRenderer(const_cast<MpvVideoItem*>(this));
}

QSGNode* MpvVideoItem::updatePaintNode(QSGNode* old, UpdatePaintNodeData* data) {
    if (window()->rendererInterface()->graphicsApi() != QSGRendererInterface::Software)
        return QQuickFramebufferObject::updatePaintNode(old, data);
    if (!_software) _software = std::make_unique<MpvSoftwareRenderer>(this);
    return _software->updateNode(old);
}

QObject* MpvVideoItem::player() const {
    return _player.data();
}

void MpvVideoItem::setPlayer(QObject* player) {
    auto* typed = qobject_cast<MpvPlayer*>(player);
    // An object of another type casts to null, so it unbinds the current player.
    if (_player == typed) return;
    if (_player) disconnect(_player, nullptr, this, nullptr);
    _player = typed;
    // A disposed player, or a core gone from the slot, lets the renderer free its render context at the
    // next frame.
    if (_player) {
        connect(_player, &QObject::destroyed, this, &QQuickItem::update);
        connect(_player, &MpvPlayer::coresChanged, this, &QQuickItem::update);
        connect(_player, &MpvPlayer::activeSlotChanged, this, &QQuickItem::update);
        // A view in another window let go of a core this one waits for.
        connect(_player, &MpvPlayer::renderFreed, this, &QQuickItem::update);
    }
    emit playerChanged();
    update();
}

void MpvVideoItem::setSlot(int slot) {
    if (_slot == slot) return;
    _slot = slot;
    emit slotChanged();
    update();
}

MpvCorePtr MpvVideoItem::core() const {
    // Null makes the renderer free its context and drop its share of the core.
    return _player ? _player->core(_slot) : nullptr;
}

bool MpvVideoItem::showsActiveSlot() const {
    return _player && _player->activeSlot() == _slot;
}

QSize MpvVideoItem::videoSize() const {
    return _player ? _player->videoSize() : QSize();
}

void MpvVideoItem::markRenderReady(const MpvCorePtr& core) {
    _readyCore = core;
    QMetaObject::invokeMethod(this, &MpvVideoItem::_announceRenderReady, Qt::QueuedConnection);
}

void MpvVideoItem::requestFrame(QPointer<MpvVideoItem> item) {
    // Posted to the application object, which outlives the item; the pointer is tested only once
    // the call runs on the main thread.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [item] {
            if (item) item->update();
        },
        Qt::QueuedConnection);
}

void MpvVideoItem::_announceRenderReady() {
    const MpvCorePtr ready = std::exchange(_readyCore, nullptr);
    // The slot or its core may have changed while the call was queued; a stale core is not
    // announced.
    if (_player && ready && _player->core(_slot) == ready) _player->setRenderReady(ready);
}
