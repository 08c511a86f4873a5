#pragma once

#include <mpv/render.h>

#include <QImage>
#include <QPointer>
#include <QSize>
#include <memory>

#include "MpvCore.h"

class MpvVideoItem;
class QSGNode;

// Draws the core of the item's player into memory for Qt Quick's software renderer, which then repaints
// only the video's rectangle. The engine scales the picture to the size it shows, with the bilinear filter
// of the OpenGL path, so the scene copies it without scaling. Runs while the item's thread waits for the
// scene, as the OpenGL renderer does. It owns the render context and its share of the core.
class MpvSoftwareRenderer {
public:
    explicit MpvSoftwareRenderer(MpvVideoItem* item);
    ~MpvSoftwareRenderer();
    MpvSoftwareRenderer(const MpvSoftwareRenderer&) = delete;
    MpvSoftwareRenderer& operator=(const MpvSoftwareRenderer&) = delete;

    // The item's node for this frame: the last picture, drawn again when the engine has a new one.
    QSGNode* updateNode(QSGNode* old);

private:
    void _synchronize();
    void _create();
    void _release();
    bool _render(QSize size);
    void _logFrame();
    static void _onUpdate(void* self);

    QPointer<MpvVideoItem> _item;
    MpvCorePtr _core;
    mpv_render_context* _context = nullptr;
    // The engine's target: rows on 64-byte boundaries, as its SIMD code wants them.
    std::unique_ptr<uchar, void (*)(void*)> _pixels{nullptr, &std::free};
    QImage _frame;
    bool _fresh = true;  // a new target or context is drawn at once, frame or not
    bool _onTop = false;
};
