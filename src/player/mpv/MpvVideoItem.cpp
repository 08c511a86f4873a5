#include "MpvVideoItem.h"

#include "MpvPlayer.h"
#include "MpvRenderer.h"

MpvVideoItem::MpvVideoItem(QQuickItem* parent) : QQuickFramebufferObject(parent) {
    // The renderer sizes the framebuffer to the picture.
    setTextureFollowsItemSize(false);
}

QQuickFramebufferObject::Renderer* MpvVideoItem::createRenderer() const {
    return new MpvRenderer(const_cast<MpvVideoItem*>(this));
}

QObject* MpvVideoItem::player() const {
    return _player.data();
}

void MpvVideoItem::setPlayer(QObject* player) {
    auto* typed = qobject_cast<MpvPlayer*>(player);
    if (_player == typed) return;
    if (_player) disconnect(_player, nullptr, this, nullptr);
    _player = typed;
    // A disposed player lets the renderer free its render context at the next frame.
    if (_player) connect(_player, &QObject::destroyed, this, &QQuickItem::update);
    emit playerChanged();
    update();
}

MpvCorePtr MpvVideoItem::core() const {
    return _player ? _player->core() : nullptr;
}

QSize MpvVideoItem::videoSize() const {
    return _player ? _player->videoSize() : QSize();
}

void MpvVideoItem::markRenderReady(const MpvCorePtr& core) {
    _readyCore = core;
    QMetaObject::invokeMethod(this, &MpvVideoItem::_announceRenderReady, Qt::QueuedConnection);
}

void MpvVideoItem::_announceRenderReady() {
    const MpvCorePtr ready = std::exchange(_readyCore, nullptr);
    if (_player && ready && _player->core() == ready) _player->setRenderReady();
}
