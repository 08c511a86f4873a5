#pragma once

#include <mpv/render_gl.h>

#include <QPointer>
#include <QQuickFramebufferObject>
#include <memory>

#include "MpvCore.h"

class MpvVideoItem;

// Draws the core of the item's player into the item's framebuffer on the render thread. It owns the render
// context and its share of the core, so the core outlives the context.
class MpvRenderer : public QQuickFramebufferObject::Renderer {
public:
    explicit MpvRenderer(MpvVideoItem* item);
    ~MpvRenderer() override;

    QOpenGLFramebufferObject* createFramebufferObject(const QSize& size) override;
    void synchronize(QQuickFramebufferObject* item) override;
    void render() override;

private:
    static QSize _framebufferSize(const MpvVideoItem* item);
    void _create(MpvVideoItem* item);
    void _release();
    void _logFrame(QOpenGLFramebufferObject* fbo);
    static void _onUpdate(void* self);

    QPointer<MpvVideoItem> _item;
    MpvCorePtr _core;
    mpv_render_context* _context = nullptr;
    QSize _fboSize;
    bool _freshFbo = true;  // a new framebuffer or context is drawn at once, frame or not
    bool _onTop = false;    // the view shows the player's playing slot
};
