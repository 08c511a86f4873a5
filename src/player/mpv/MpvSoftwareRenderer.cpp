#include "MpvSoftwareRenderer.h"

#include <QLoggingCategory>
#include <QQuickWindow>
#include <QSGImageNode>
#include <algorithm>
#include <cstdlib>
#include <utility>

#include "MpvVideoItem.h"

Q_DECLARE_LOGGING_CATEGORY(lcPlayer)
Q_DECLARE_LOGGING_CATEGORY(lcFrames)

namespace {
// The engine writes whole 64-byte blocks per row; "bgr0" is QImage's RGB32 byte order on this machine.
constexpr qsizetype rowAlignment = 64;

void freePixels(void* pixels) {
    std::free(pixels);
}
}  // namespace

MpvSoftwareRenderer::MpvSoftwareRenderer(MpvVideoItem* item) : _item(item) {}

MpvSoftwareRenderer::~MpvSoftwareRenderer() {
    _release();
}

QSGNode* MpvSoftwareRenderer::updateNode(QSGNode* old) {
    _synchronize();
    const QRectF rect = _item->boundingRect();
    if (!_context || rect.isEmpty()) {
        delete old;
        return nullptr;
    }
    const qreal ratio = _item->window()->effectiveDevicePixelRatio();
    const QSize size(qMax(1, qRound(rect.width() * ratio)), qMax(1, qRound(rect.height() * ratio)));
    if (_frame.size() != size) _fresh = true;
    // Only a new frame is drawn: between files, and while a lost stream is reopened, the last frame stays.
    const bool fresh = std::exchange(_fresh, false);
    const bool frame = mpv_render_context_update(_context) & MPV_RENDER_UPDATE_FRAME;
    auto* node = static_cast<QSGImageNode*>(old);
    if (node && !frame && !fresh) {
        node->setRect(rect);
        return node;
    }
    if (!_render(size)) {
        delete old;
        return nullptr;
    }
    if (_onTop && lcFrames().isDebugEnabled()) _logFrame();
    if (!node) {
        node = _item->window()->createImageNode();
        node->setFiltering(QSGTexture::Linear);
    }
    // Qt versions differ on whether a node owning its texture deletes it on a new one: the old one goes here.
    QSGTexture* previous = node->texture();
    node->setOwnsTexture(false);
    node->setTexture(_item->window()->createTextureFromImage(_frame));
    node->setOwnsTexture(true);
    delete previous;
    node->setRect(rect);
    return node;
}

void MpvSoftwareRenderer::_synchronize() {
    // A view raised over the other one draws (and logs) its picture at once.
    const bool onTop = _item->showsActiveSlot();
    if (onTop && !_onTop) _fresh = true;
    _onTop = onTop;
    const MpvCorePtr core = _item->core();
    if (core != _core) {
        _release();
        _core = core;
    }
    // As with OpenGL: while a view in another window holds the core's one render context, try again later.
    if (_core && !_context) _create();
}

void MpvSoftwareRenderer::_create() {
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_API_TYPE, const_cast<char*>(MPV_RENDER_API_TYPE_SW)},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    if (mpv_render_context_create(&_context, _core->handle, params) < 0) {
        qCDebug(lcPlayer) << "no render context yet";
        _context = nullptr;
        return;
    }
    mpv_render_context_set_update_callback(_context, &MpvSoftwareRenderer::_onUpdate, this);
    _item->markRenderReady(_core);
}

void MpvSoftwareRenderer::_release() {
    if (_context) {
        mpv_render_context_free(_context);
        _context = nullptr;
        if (_core->renderFreed) _core->renderFreed();
    }
    _fresh = true;
    _core.reset();
}

// Each frame gets its own buffer: the scene may still hold the last one while this one is drawn.
bool MpvSoftwareRenderer::_render(QSize size) {
    const qsizetype stride = (qsizetype(size.width()) * 4 + rowAlignment - 1) / rowAlignment * rowAlignment;
    void* pixels = std::aligned_alloc(rowAlignment, stride * size.height());
    if (!pixels) return false;
    int target[2] = {size.width(), size.height()};
    size_t rowBytes = size_t(stride);
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_SW_SIZE, target},      {MPV_RENDER_PARAM_SW_FORMAT, const_cast<char*>("bgr0")},
        {MPV_RENDER_PARAM_SW_STRIDE, &rowBytes}, {MPV_RENDER_PARAM_SW_POINTER, pixels},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    if (mpv_render_context_render(_context, params) < 0) {
        std::free(pixels);
        return false;
    }
    _frame = QImage(static_cast<uchar*>(pixels), size.width(), size.height(), stride, QImage::Format_RGB32,
                    &freePixels, pixels);
    return true;
}

void MpvSoftwareRenderer::_logFrame() {
    // A few pixels down the middle tell a picture from a black frame.
    int brightest = 0;
    for (int i = 1; i <= 8; ++i) {
        const QRgb pixel = _frame.pixel(_frame.width() / 2, _frame.height() * i / 9);
        brightest = std::max({brightest, qRed(pixel), qGreen(pixel), qBlue(pixel)});
    }
    qCDebug(lcFrames, "frame %.3f%s", _core->position.load(), brightest < 16 ? " black" : "");
}

void MpvSoftwareRenderer::_onUpdate(void* self) {
    MpvVideoItem::requestFrame(static_cast<MpvSoftwareRenderer*>(self)->_item);
}
