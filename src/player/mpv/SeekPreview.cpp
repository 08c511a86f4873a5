#include "SeekPreview.h"

#include <QLoggingCategory>
#include <QUrl>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "HttpAddress.h"
#include "MpvOptions.h"
#include "PlayerClock.h"

Q_LOGGING_CATEGORY(lcPreview, "tangliguo.preview", QtWarningMsg)

namespace {
enum Reply : uint64_t { DurationReply = 1, WidthReply, HeightReply };

// A still picture, as small and as cheap as the engine can make it: one decoder thread, no read-ahead or
// look-back worth the name, a jump lands on a key frame, the frame is decoded without its loop filter.
void setPreviewOptions(mpv_handle* handle) {
    const std::pair<const char*, const char*> options[] = {
        {"msg-level", "all=no"},
        {"vo", "libmpv"},
        {"aid", "no"},
        {"sid", "no"},
        {"pause", "yes"},
        {"idle", "yes"},
        // A jump past the last key frame shows that frame instead of ending the file.
        {"keep-open", "always"},
        {"hr-seek", "no"},
        {"hwdec", "no"},
        {"vd-lavc-threads", "1"},
        {"vd-lavc-skiploopfilter", "all"},
        {"cache", "no"},
        {"demuxer-max-bytes", "2MiB"},
        {"demuxer-max-back-bytes", "0"},
        {"demuxer-readahead-secs", "0"},
        {"osd-level", "0"},
        {"video-timing-offset", "0"},
        // One decoded frame fewer waits between the decoder and the picture (3 MiB at 1080 x 1920).
        {"video-latency-hacks", "yes"},
        // The other scaler keeps two full-size buffers of its own for a picture this small.
        {"sws-allow-zimg", "no"},
        {"sws-scaler", "bilinear"},
        // The picture's height is rounded from the video's shape: stretched by under a pixel, it fills the
        // picture instead of leaving a black column or row at its edge.
        {"keepaspect", "no"},
    };
    for (const auto& [name, value] : options) setOption(handle, name, value);
}

// The engine writes whole 64-byte blocks per row.
constexpr qsizetype rowAlignment = 64;

void freePixels(void* pixels) {
    std::free(pixels);
}
}  // namespace

SeekPreview::SeekPreview(QString authoritiesFile, QObject* parent)
    : QObject(parent), _authoritiesFile(std::move(authoritiesFile)) {
    _spacing.setSingleShot(true);
    _release.setSingleShot(true);
    connect(&_spacing, &QTimer::timeout, this, &SeekPreview::_jumpIfDue);
    // Nothing is held once the pointer is gone: the pictures, then the core, whose going hands freed memory
    // back to the system.
    connect(&_release, &QTimer::timeout, this, [this] {
        _kept = {};
        _keptOrder = {};
        _destroy();
    });
}

SeekPreview::~SeekPreview() {
    _destroy();
}

void SeekPreview::setAddress(const QString& url) {
    const QString address = isHttpAddress(QUrl(url, QUrl::StrictMode)) ? url : QString();
    if (address == _address) return;
    _address = address;
    _kept = {};
    _keptOrder = {};
    _destroy();
    _setFailed(false);
    _wanted = -1;
    if (!_picture.isNull()) {
        _picture = QImage();
        emit pictureChanged();
    }
}

void SeekPreview::enter() {
    _hovering = true;
    _release.stop();
    // A new hover tries a file that could not be read once more.
    if (!_core) _setFailed(false);
}

void SeekPreview::leave() {
    _hovering = false;
    _wanted = -1;
    if (!_picture.isNull()) {
        _picture = QImage();
        emit pictureChanged();
    }
    _release.start(_releaseMs);
}

void SeekPreview::request(double seconds) {
    if (!_hovering || !std::isfinite(seconds)) return;
    const qint64 second = _clamped(seconds);
    _asked = second;
    if (const auto kept = _kept.constFind(second); kept != _kept.constEnd()) {
        _keptOrder.removeOne(second);
        _keptOrder.append(second);
        _wanted = -1;
        _show(second, *kept);
        return;
    }
    _wanted = second;
    if (_core) {
        _jumpIfDue();
    } else {
        _create();
    }
}

QString SeekPreview::pictureClock() const {
    return PlayerClock::text(double(_pictureSecond));
}

// Below 0 is the start (the engine reads a negative second from the end); past the end, the last second
// that has a picture, or while the length is not known yet, a second the engine takes for the end.
qint64 SeekPreview::_clamped(double seconds) const {
    const double last = _duration > 0 ? std::max(0.0, std::ceil(_duration) - 1) : 1e9;
    return static_cast<qint64>(std::clamp(std::floor(seconds), 0.0, last));
}

void SeekPreview::_create() {
    if (_core || _address.isEmpty() || _failed) return;
    mpv_handle* handle = mpv_create();
    if (!handle) return;
    auto core = std::make_shared<MpvCore>(handle);
    bool hardened = setHardenedOptions(handle, _authoritiesFile);
    setPreviewOptions(handle);
    if (mpv_initialize(handle) < 0) hardened = false;
    // Unhardened, it reads nothing; the core goes with `core`.
    if (!hardened) {
        qCWarning(lcPreview) << "preview engine not hardened";
        _setFailed(true);
        return;
    }
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_API_TYPE, const_cast<char*>(MPV_RENDER_API_TYPE_SW)},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    if (mpv_render_context_create(&_context, handle, params) < 0) {
        qCWarning(lcPreview) << "no preview render context";
        _context = nullptr;
        _setFailed(true);
        return;
    }
    _core = std::move(core);
    // Both arrive on engine threads; queued to this object, they are dropped with it.
    mpv_render_context_set_update_callback(
        _context,
        [](void* self) {
            QMetaObject::invokeMethod(static_cast<SeekPreview*>(self), &SeekPreview::_onFrame,
                                      Qt::QueuedConnection);
        },
        this);
    mpv_set_wakeup_callback(
        handle,
        [](void* self) {
            QMetaObject::invokeMethod(static_cast<SeekPreview*>(self), &SeekPreview::_onEvents,
                                      Qt::QueuedConnection);
        },
        this);
    mpv_observe_property(handle, DurationReply, "duration", MPV_FORMAT_DOUBLE);
    mpv_observe_property(handle, WidthReply, "dwidth", MPV_FORMAT_INT64);
    mpv_observe_property(handle, HeightReply, "dheight", MPV_FORMAT_INT64);
    qCDebug(lcPreview, "engine made");
    emit decodingChanged();

    // The file opens at the second asked for: its first frame answers it.
    const QByteArray target = _address.toUtf8();
    _inFlight = std::exchange(_wanted, -1);
    const QByteArray start = "start=" + QByteArray::number(_inFlight);
    const char* load[] = {"loadfile", target.constData(), "replace", start.constData(), nullptr};
    _sinceJump.start();
    if (!limitProtocols(handle, _address) || mpv_command_async(handle, 0, load) < 0) {
        qCWarning(lcPreview) << "preview load refused";
        _setFailed(true);
        _destroy();
    }
}

void SeekPreview::_destroy() {
    _release.stop();
    _spacing.stop();
    _loaded = false;
    _inFlight = -1;
    _frameWaiting = false;
    _duration = 0;
    _videoSize = QSize();
    if (!_core) return;
    mpv_set_wakeup_callback(_core->handle, nullptr, nullptr);
    // The render context goes first: the engine must not draw into a core that is gone.
    QElapsedTimer freeing;
    freeing.start();
    mpv_render_context_free(std::exchange(_context, nullptr));
    _core.reset();
    qCDebug(lcPreview, "engine gone in %lld ms", freeing.elapsed());
    emit decodingChanged();
}

void SeekPreview::_drainEvents() {
    while (_core) {
        mpv_event* event = mpv_wait_event(_core->handle, 0);
        switch (event->event_id) {
            case MPV_EVENT_NONE:
                return;
            case MPV_EVENT_FILE_LOADED:
                _loaded = true;
                break;
            case MPV_EVENT_END_FILE:
                // Refused (a certificate, an expired address), broken or cut off: no pictures of this file.
                if (static_cast<mpv_event_end_file*>(event->data)->reason == MPV_END_FILE_REASON_ERROR) {
                    qCWarning(lcPreview) << "no preview of this file";
                    _setFailed(true);
                    _loaded = false;
                    _inFlight = -1;
                }
                break;
            case MPV_EVENT_PROPERTY_CHANGE: {
                const auto& property = *static_cast<mpv_event_property*>(event->data);
                if (event->reply_userdata == DurationReply) {
                    _duration =
                        property.format == MPV_FORMAT_DOUBLE ? *static_cast<double*>(property.data) : 0;
                } else if (property.format == MPV_FORMAT_INT64) {
                    const int side = static_cast<int>(
                        std::clamp<int64_t>(*static_cast<int64_t*>(property.data), 0, 1 << 14));
                    if (event->reply_userdata == WidthReply) _videoSize.setWidth(side);
                    if (event->reply_userdata == HeightReply) _videoSize.setHeight(side);
                }
                break;
            }
            default:
                break;
        }
    }
}

void SeekPreview::_onFrame() {
    if (!_context || !(mpv_render_context_update(_context) & MPV_RENDER_UPDATE_FRAME)) return;
    // The engine draws a paused frame once more a little later; only a new frame answers a jump.
    mpv_render_frame_info info{};
    mpv_render_param ask = {MPV_RENDER_PARAM_NEXT_FRAME_INFO, &info};
    mpv_render_context_get_info(_context, ask);
    if (!(info.flags & MPV_RENDER_FRAME_INFO_REDRAW) && _inFlight >= 0) _frameWaiting = true;
    // The video's size may still wait in the event queue.
    _drainEvents();
    _drawFrame();
}

void SeekPreview::_onEvents() {
    _drainEvents();
    if (_frameWaiting) _drawFrame();
}

// Every frame is drawn, new or not, so that the engine never waits for this thread; a frame that came before
// the video's size is drawn once the size is known.
void SeekPreview::_drawFrame() {
    if (!_context) return;
    // The engine waits for its frame to be drawn before it tells the video's size: a first frame is drawn
    // square to let it go on, and drawn again once the size is known.
    if (_videoSize.isEmpty()) {
        _render(QSize(pictureWidth, pictureWidth));
        return;
    }
    const int height = std::clamp(qRound(double(pictureWidth) * _videoSize.height() / _videoSize.width()), 1,
                                  4 * pictureWidth);
    const QImage frame = _render(QSize(pictureWidth, height));
    if (frame.isNull() || !std::exchange(_frameWaiting, false)) return;
    const qint64 second = std::exchange(_inFlight, -1);
    const QImage kept = _keep(second, frame);
    // While the pointer moves on, the picture follows as it comes; once the newest second shows, an older
    // one arriving late does not replace it.
    if (_hovering && !(hasPicture() && _pictureSecond == _asked)) _show(second, kept);
    _jumpIfDue();
}

// The newest second asked for, once the last jump has its frame and the spacing allows.
void SeekPreview::_jumpIfDue() {
    if (!_core || !_loaded || _failed || _inFlight >= 0 || _wanted < 0) return;
    const qint64 wait = _spacingMs - _sinceJump.elapsed();
    if (wait > 0) {
        _spacing.start(int(wait));
        return;
    }
    _jump(std::exchange(_wanted, -1));
}

void SeekPreview::_jump(qint64 second) {
    const QByteArray target = QByteArray::number(second);
    const char* seek[] = {"seek", target.constData(), "absolute+keyframes", nullptr};
    _inFlight = second;
    _sinceJump.start();
    mpv_command_async(_core->handle, 0, seek);
}

// Each frame drawn is a picture of its own; null when the engine could not draw it.
QImage SeekPreview::_render(QSize size) {
    const int width = size.width();
    const int height = size.height();
    const qsizetype stride = (qsizetype(width) * 4 + rowAlignment - 1) / rowAlignment * rowAlignment;
    void* pixels = std::aligned_alloc(rowAlignment, stride * height);
    if (!pixels) return {};
    int target[2] = {width, height};
    size_t rowBytes = size_t(stride);
    int block = 0;
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_SW_SIZE, target},
        {MPV_RENDER_PARAM_SW_FORMAT, const_cast<char*>("bgr0")},
        {MPV_RENDER_PARAM_SW_STRIDE, &rowBytes},
        {MPV_RENDER_PARAM_SW_POINTER, pixels},
        {MPV_RENDER_PARAM_BLOCK_FOR_TARGET_TIME, &block},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    if (mpv_render_context_render(_context, params) < 0) {
        std::free(pixels);
        return {};
    }
    // The engine leaves the fourth byte 0 where Qt wants 0xff: painted as it is, the picture would be
    // transparent.
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<quint32*>(static_cast<uchar*>(pixels) + y * stride);
        for (int x = 0; x < width; ++x) row[x] |= 0xff000000u;
    }
    return QImage(static_cast<uchar*>(pixels), width, height, stride, QImage::Format_RGB32, &freePixels,
                  pixels);
}

QImage SeekPreview::_keep(qint64 second, const QImage& picture) {
    if (!_kept.contains(second) && _kept.size() >= keptPictures) _kept.remove(_keptOrder.takeFirst());
    _keptOrder.removeOne(second);
    _keptOrder.append(second);
    // The seconds up to the next key frame all show that frame: its picture is kept once, shared by them.
    const auto same = std::find(_kept.cbegin(), _kept.cend(), picture);
    const QImage kept = same != _kept.cend() ? *same : picture;
    _kept.insert(second, kept);
    return kept;
}

void SeekPreview::_show(qint64 second, const QImage& picture) {
    qCDebug(lcPreview, "picture %lld", second);
    _pictureSecond = second;
    _picture = picture;
    emit pictureChanged();
}

void SeekPreview::_setFailed(bool failed) {
    if (_failed == failed) return;
    _failed = failed;
    emit unreadableChanged();
}
