#include "MpvRenderer.h"

#include <QLoggingCategory>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>
#include <QQuickOpenGLUtils>
#include <QQuickWindow>
#include <algorithm>
#include <utility>

#include "MpvVideoItem.h"

Q_DECLARE_LOGGING_CATEGORY(lcPlayer)
// Every new video frame drawn in the view on top, with the position of the file it belongs to: benchmarks
// read the gap between episodes from it. Off unless asked for.
Q_LOGGING_CATEGORY(lcFrames, "tangliguo.frames", QtWarningMsg)

namespace {
void* procAddress(void*, const char* name) {
    QOpenGLContext* context = QOpenGLContext::currentContext();
    return context ? reinterpret_cast<void*>(context->getProcAddress(name)) : nullptr;
}
}  // namespace

MpvRenderer::MpvRenderer(MpvVideoItem* item) : _item(item) {}

MpvRenderer::~MpvRenderer() {
    _release();
}

QOpenGLFramebufferObject* MpvRenderer::createFramebufferObject(const QSize& size) {
    _freshFbo = true;
    return new QOpenGLFramebufferObject(_fboSize.isEmpty() ? size : _fboSize);
}

// Software OpenGL pays for every pixel drawn: the engine draws the picture no larger than it is, and no
// larger than it shows; the scene scales it up with the same bilinear filter the engine would use.
QSize MpvRenderer::_framebufferSize(const MpvVideoItem* item) {
    const qreal ratio = item->window() ? item->window()->effectiveDevicePixelRatio() : 1.0;
    const QSize shown(qMax(1, qRound(item->width() * ratio)), qMax(1, qRound(item->height() * ratio)));
    const QSize video = item->videoSize();
    if (video.isEmpty()) return shown;
    const qreal scale =
        std::min({1.0, qreal(shown.width()) / video.width(), qreal(shown.height()) / video.height()});
    return {qMax(1, qRound(video.width() * scale)), qMax(1, qRound(video.height() * scale))};
}

void MpvRenderer::synchronize(QQuickFramebufferObject* item) {
    auto* video = static_cast<MpvVideoItem*>(item);
    const QSize wanted = _framebufferSize(video);
    if (wanted != _fboSize) {
        _fboSize = wanted;
        invalidateFramebufferObject();
    }
    // A view raised over the other one draws (and logs) its picture at once.
    const bool onTop = video->showsActiveSlot();
    if (onTop && !_onTop) _freshFbo = true;
    _onTop = onTop;
    const MpvCorePtr core = video->core();
    if (core != _core) {
        _release();
        _core = core;
    }
    // A core has one render context at a time: while its view in another window still holds it, this one
    // tries again at the next frame the player asks for once that view let go.
    if (_core && !_context) _create(video);
}

void MpvRenderer::_create(MpvVideoItem* item) {
    mpv_opengl_init_params glInit{procAddress, nullptr};
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_API_TYPE, const_cast<char*>(MPV_RENDER_API_TYPE_OPENGL)},
        {MPV_RENDER_PARAM_OPENGL_INIT_PARAMS, &glInit},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    if (mpv_render_context_create(&_context, _core->handle, params) < 0) {
        qCDebug(lcPlayer) << "no render context yet";
        _context = nullptr;
        return;
    }
    mpv_render_context_set_update_callback(_context, &MpvRenderer::_onUpdate, this);
    // Runs while the item's thread waits for this synchronisation, so the item is alive here.
    item->markRenderReady(_core);
}

void MpvRenderer::_release() {
    if (_context) {
        mpv_render_context_free(_context);
        _context = nullptr;
        if (_core->renderFreed) _core->renderFreed();
    }
    _freshFbo = true;
    _core.reset();
}

void MpvRenderer::_onUpdate(void* self) {
    MpvVideoItem::requestFrame(static_cast<MpvRenderer*>(self)->_item);
}

void MpvRenderer::render() {
    QOpenGLFramebufferObject* fbo = framebufferObject();
    if (!_context) {
        QOpenGLContext::currentContext()->functions()->glClearColor(0, 0, 0, 1);
        QOpenGLContext::currentContext()->functions()->glClear(GL_COLOR_BUFFER_BIT);
        return;
    }
    // Only a new frame is drawn: between files, and while a lost stream is reopened, the last frame stays.
    const bool fresh = std::exchange(_freshFbo, false);
    if (!(mpv_render_context_update(_context) & MPV_RENDER_UPDATE_FRAME) && !fresh) return;
    QQuickOpenGLUtils::resetOpenGLState();
    mpv_opengl_fbo target{static_cast<int>(fbo->handle()), fbo->width(), fbo->height(), 0};
    int flipY = 0;
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_OPENGL_FBO, &target},
        {MPV_RENDER_PARAM_FLIP_Y, &flipY},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    mpv_render_context_render(_context, params);
    QQuickOpenGLUtils::resetOpenGLState();
    if (_onTop && lcFrames().isDebugEnabled()) _logFrame(fbo);
}

void MpvRenderer::_logFrame(QOpenGLFramebufferObject* fbo) {
    const double position = _core->position;
    // A few pixels down the middle tell a picture from a black frame.
    fbo->bind();
    QOpenGLFunctions* gl = QOpenGLContext::currentContext()->functions();
    int brightest = 0;
    for (int i = 1; i <= 8; ++i) {
        unsigned char pixel[4] = {};
        gl->glReadPixels(fbo->width() / 2, fbo->height() * i / 9, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        brightest = std::max({brightest, int(pixel[0]), int(pixel[1]), int(pixel[2])});
    }
    fbo->release();
    QQuickOpenGLUtils::resetOpenGLState();
    qCDebug(lcFrames, "frame %.3f%s", position, brightest < 16 ? " black" : "");
}
