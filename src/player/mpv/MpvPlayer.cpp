#include "MpvPlayer.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <utility>
#include <vector>

#include "HttpAddress.h"
#include "MpvOptions.h"
#include "PlayerClock.h"

Q_LOGGING_CATEGORY(lcPlayer, "tangliguo.player")

namespace {
void setPlaybackOptions(mpv_handle* handle) {
    setOption(handle, "msg-level", "all=error");
    setOption(handle, "demuxer-max-bytes", "32MiB");
    setOption(handle, "title", "");
    setOption(handle, "idle", "yes");
    // A file that ended keeps its last frame in the engine until the next one opens, so a view that takes the
    // picture over after the end (the mini-player giving way to a locked episode's dialog) draws that frame
    // instead of black. Its end is then told by "eof-reached", and it does not pause.
    setOption(handle, "keep-open", "yes");
    setOption(handle, "keep-open-pause", "no");
    setOption(handle, "audio-fallback-to-null", "yes");
    setOption(handle, "vo", "libmpv");
    // Without it rendering blocks until each frame's display time.
    setOption(handle, "video-timing-offset", "0");
    setOption(handle, "hwdec", "auto-safe");
    // Faster or slower speech keeps its pitch.
    setOption(handle, "audio-pitch-correction", "yes");
    // Drawing into memory (the software renderer) scales on the CPU: the same bilinear filter the OpenGL
    // path uses, instead of the default bicubic and lanczos.
    setOption(handle, "sws-scaler", "bilinear");
    setOption(handle, "zimg-scaler", "bilinear");
}

// Memory an engine may hold. A decoder thread per core (the engine's default) is far more than a short clip
// needs, and every thread that allocates can leave its own arena of freed buffers behind. Each decoder thread
// past the first also holds the first picture back until one more frame has been read: with four, an episode
// showed its first frame only after some 40 KB had arrived, late in TCP's slow start on a slow link. The file
// is read ahead as far as the demuxer's bytes allow (a short episode in full, also in the standby), so
// playback goes on through an outage; what has played is kept only for a short step back.
void setMemoryOptions(mpv_handle* handle) {
    setOption(handle, "vd-lavc-threads", "2");
    setOption(handle, "cache", "yes");
    setOption(handle, "cache-secs", "3600");
    setOption(handle, "demuxer-max-back-bytes", "8MiB");
}

// The stream demuxer goes on past a segment it could not fetch, or got only part of, and plays what follows:
// the picture would jump and the episode count as seen. These are its words for it.
bool tellsOfALostPart(const mpv_event_log_message& message) {
    const char* text = message.text;
    return std::strstr(text, "Failed to open segment") || std::strstr(text, "Stream ends prematurely") ||
           (qstrcmp(message.prefix, "ffmpeg/demuxer") == 0 && qstrncmp(text, "hls: Packet corrupt", 19) == 0);
}

// The TLS layer's words for a server it does not trust: "Unable to verify peer certificate", "Peer
// certificate failed verification", "The certificate's owner does not match hostname".
bool tellsOfARefusedCertificate(const mpv_event_log_message& message) {
    return qstrncmp(message.prefix, "ffmpeg", 6) == 0 && std::strstr(message.text, "certificate");
}

constexpr double cutShortSeconds = 2.0;
// The core left at the end of a file goes this long after the next one took over, once that one's first
// frames are on screen: freeing an engine on the render thread would hold them up.
constexpr int retireAfterMs = 1500;

void setFlag(mpv_handle* handle, const char* name, bool on) {
    int flag = on ? 1 : 0;
    mpv_set_property_async(handle, 0, name, MPV_FORMAT_FLAG, &flag);
}

// Runs a loadfile command; the playlist entry it made, -1 when refused.
int64_t loadEntry(mpv_handle* handle, const QString& url, const char** load) {
    if (!limitProtocols(handle, url)) return -1;
    mpv_node result{};
    if (mpv_command_ret(handle, load, &result) < 0) return -1;
    int64_t entry = -1;
    if (result.format == MPV_FORMAT_NODE_MAP) {
        for (int i = 0; i < result.u.list->num; ++i) {
            const mpv_node& value = result.u.list->values[i];
            if (qstrcmp(result.u.list->keys[i], "playlist_entry_id") == 0 && value.format == MPV_FORMAT_INT64)
                entry = value.u.int64;
        }
    }
    mpv_free_node_contents(&result);
    return entry;
}
}  // namespace

MpvPlayer::MpvPlayer(QString authoritiesFile, QObject* parent)
    : QObject(parent), _authoritiesFile(std::move(authoritiesFile)) {
    _core = std::make_shared<MpvCore>(mpv_create());
    _watchRender(_core);
    _activeSlot().core = _core;
    _hardened = _startCore(_core->handle);
    _observe(_core->handle);
    _listen(_core->handle);
}

// Options first, then the engine: false when it is not hardened (and must play nothing).
bool MpvPlayer::_startCore(mpv_handle* handle) {
    bool hardened = setHardenedOptions(handle, _authoritiesFile);
    setPlaybackOptions(handle);
    setMemoryOptions(handle);
    if (mpv_initialize(handle) < 0) {
        qCWarning(lcPlayer) << "engine did not start";
        hardened = false;
    }
    // A stream that loses a part, and the TLS layer why it refused a server, say so only in the log (see
    // _handleLog).
    mpv_request_log_messages(handle, "warn");
    return hardened;
}

void MpvPlayer::_observe(mpv_handle* handle) {
    mpv_observe_property(handle, PausedReply, "pause", MPV_FORMAT_FLAG);
    mpv_observe_property(handle, PositionReply, "time-pos", MPV_FORMAT_DOUBLE);
    mpv_observe_property(handle, DurationReply, "duration", MPV_FORMAT_DOUBLE);
    mpv_observe_property(handle, VolumeReply, "volume", MPV_FORMAT_DOUBLE);
    mpv_observe_property(handle, MutedReply, "mute", MPV_FORMAT_FLAG);
    mpv_observe_property(handle, CacheWaitReply, "paused-for-cache", MPV_FORMAT_FLAG);
    mpv_observe_property(handle, WidthReply, "dwidth", MPV_FORMAT_INT64);
    mpv_observe_property(handle, HeightReply, "dheight", MPV_FORMAT_INT64);
    mpv_observe_property(handle, EndReply, "eof-reached", MPV_FORMAT_FLAG);
}

void MpvPlayer::_listen(mpv_handle* handle) {
    mpv_set_wakeup_callback(
        handle,
        [](void* self) {
            QMetaObject::invokeMethod(static_cast<MpvPlayer*>(self), &MpvPlayer::_drainEvents,
                                      Qt::QueuedConnection);
        },
        this);
}

MpvPlayer::~MpvPlayer() {
    for (const Slot& slot : _slots) {
        if (!slot.core) continue;
        mpv_set_wakeup_callback(slot.core->handle, nullptr, nullptr);
        // A renderer may still hold the core for a moment: make sure it is idle until then.
        const char* stop[] = {"stop", nullptr};
        mpv_command(slot.core->handle, stop);
    }
}

MpvCorePtr MpvPlayer::core(int slot) const {
    return slot == 0 || slot == 1 ? _slots[slot].core : nullptr;
}

bool MpvPlayer::engineAvailable() {
    mpv_handle* probe = mpv_create();
    if (!probe) {
        qCWarning(lcPlayer) << "engine cannot be created";
        return false;
    }
    mpv_terminate_destroy(probe);
    return true;
}

bool MpvPlayer::open(const QString& url, qint64 startSeconds, std::function<void()> onOpened) {
    if (!_hardened) {
        qCWarning(lcPlayer) << "engine not hardened; refusing to play";
        return false;
    }
    if (!isHttpAddress(QUrl(url, QUrl::StrictMode))) {
        qCWarning(lcPlayer) << "address refused";
        return false;
    }
    _pauseAsked = false;
    const QString wentOnTo = std::exchange(_wentOnTo, QString());
    // Playback already went on into this address at the end of the last file and it still plays: it is
    // taken over as it plays.
    if (!wentOnTo.isEmpty() && wentOnTo == url && startSeconds == 0) {
        if (_fileLoaded) {
            onOpened();
        } else {
            _onOpened = std::move(onOpened);
        }
        return true;
    }
    _dropStandby();
    _load(url, startSeconds, std::move(onOpened));
    return true;
}

bool MpvPlayer::prefetch(const QString& url) {
    if (!_hardened || !isHttpAddress(QUrl(url, QUrl::StrictMode)) || !_fileLoaded) return false;
    dropPrefetch();
    mpv_handle* handle = mpv_create();
    if (!handle) return false;
    auto standby = std::make_shared<MpvCore>(handle);
    _watchRender(standby);
    // It loads paused, at the volume playing now; its first frame is drawn under the playing file's.
    setOption(handle, "pause", "yes");
    setOption(handle, "volume", QByteArray::number(_volume).constData());
    setOption(handle, "mute", _muted ? "yes" : "no");
    setOption(handle, "speed", QByteArray::number(_speedHeld ? PlaybackSpeed::held : _speed).constData());
    if (!_startCore(handle)) return false;
    _listen(handle);
    _standbySlot() = Slot{standby, false};
    _nextUrl = url;
    emit coresChanged();
    return true;
}

void MpvPlayer::dropPrefetch() {
    _dropStandby();
    // Nobody took over what plays since the end of the last file.
    if (!std::exchange(_wentOnTo, QString()).isEmpty()) {
        _wantedId = -1;
        _command({"stop"});
    }
}

void MpvPlayer::_dropStandby() {
    _nextId = -1;
    _nextLoaded = false;
    _nextUrl.clear();
    if (_standbySlot().core) _retire(1 - _active);
}

void MpvPlayer::_retire(int slot) {
    mpv_handle* handle = _slots[slot].core->handle;
    mpv_set_wakeup_callback(handle, nullptr, nullptr);
    const char* stop[] = {"stop", nullptr};
    mpv_command_async(handle, 0, stop);
    // Its view lets go of it too; the last of the two to do so frees the engine.
    _slots[slot] = Slot{};
    emit coresChanged();
}

void MpvPlayer::_takeOverStandby() {
    const int left = _active;
    mpv_set_wakeup_callback(_core->handle, nullptr, nullptr);
    const char* stop[] = {"stop", nullptr};
    mpv_command_async(_core->handle, 0, stop);
    _active = 1 - _active;
    _core = _activeSlot().core;
    _wantedId = std::exchange(_nextId, -1);
    _startedId = _wantedId;
    _nextLoaded = false;
    _wentOnTo = std::exchange(_nextUrl, QString());
    _preview.setAddress(_wentOnTo);
    _refusalLogged = false;
    _setCertificateRefused(false);
    _fileLoaded = true;
    _lastPosition = 0;
    _lastDuration = 0;
    _core->position = 0;
    setFlag(_core->handle, "pause", _paused);
    _observe(_core->handle);
    emit activeSlotChanged();
    _setPlaying();
    QTimer::singleShot(retireAfterMs, this, [this, weak = std::weak_ptr<MpvCore>(_slots[left].core)] {
        const MpvCorePtr retired = weak.lock();
        if (retired && _standbySlot().core == retired) _retire(1 - _active);
    });
}

// Queued, not waited for: the core may be waiting for a frame to be drawn, which needs this thread.
void MpvPlayer::_command(std::initializer_list<const char*> words) {
    std::vector<const char*> command(words);
    command.push_back(nullptr);
    mpv_command_async(_core->handle, 0, command.data());
}

void MpvPlayer::_load(const QString& target, qint64 startSeconds, std::function<void()> onOpened) {
    _onOpened = std::move(onOpened);
    _pendingTarget = target;
    _pendingStart = qMax<qint64>(0, startSeconds);
    // Until a render context exists the engine refuses to load ("No render context set").
    if (_activeSlot().renderReady) _loadPending();
}

// From the render thread, which must not wait for this one: the news is queued.
void MpvPlayer::_watchRender(const MpvCorePtr& core) {
    core->renderFreed = [self = QPointer<MpvPlayer>(this), weak = std::weak_ptr<MpvCore>(core)] {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, weak] {
                if (self) self->_onRenderFreed(weak.lock());
            },
            Qt::QueuedConnection);
    };
}

// Until a view makes a new render context, nothing loads in the core; the engine turned its video off when
// the old context went.
void MpvPlayer::_onRenderFreed(const MpvCorePtr& core) {
    for (Slot& slot : _slots) {
        if (!core || slot.core != core || !slot.renderReady) continue;
        slot.renderReady = false;
        slot.moved = true;
        slot.lostVideo = true;
        emit renderFreed();
    }
}

void MpvPlayer::setRenderReady(const MpvCorePtr& core) {
    for (Slot& slot : _slots) {
        if (!core || slot.core != core || slot.renderReady) continue;
        slot.renderReady = true;
        if (std::exchange(slot.moved, false)) {
            // The file's first video track: at run time the engine reads "auto" as none.
            int64_t first = 1;
            mpv_set_property_async(core->handle, 0, "vid", MPV_FORMAT_INT64, &first);
        }
        if (core == _core) {
            _loadPending();
        } else {
            _loadStandby();
        }
    }
}

void MpvPlayer::_loadStandby() {
    const MpvCorePtr standby = _standbySlot().core;
    if (!standby || _nextUrl.isEmpty() || _nextId >= 0) return;
    const QByteArray target = _nextUrl.toUtf8();
    const char* load[] = {"loadfile", target.constData(), "replace", nullptr};
    // An idle engine of its own: nothing it waits for needs this thread yet.
    _nextId = loadEntry(standby->handle, _nextUrl, load);
    if (_nextId >= 0) return;
    qCWarning(lcPlayer) << "next file refused";
    _dropStandby();
}

void MpvPlayer::_loadPending() {
    if (_pendingTarget.isEmpty()) return;
    const QByteArray target = _pendingTarget.toUtf8();
    // Per-file option: the next file starts at 0 again.
    const QByteArray start = "start=" + QByteArray::number(_pendingStart);
    const QString url = std::exchange(_pendingTarget, QString());
    _setCertificateRefused(false);
    _refusalLogged = false;
    _fileLoaded = false;
    _startedId = -1;
    _lastPosition = 0;
    _lastDuration = 0;
    _activeSlot().lostVideo = false;
    int paused = 1;
    mpv_set_property(_core->handle, "pause", MPV_FORMAT_FLAG, &paused);
    const char* load[] = {"loadfile", target.constData(), "replace", start.constData(), nullptr};
    _wantedId = loadEntry(_core->handle, url, load);
    if (_wantedId >= 0) {
        _preview.setAddress(url);
        return;
    }
    qCWarning(lcPlayer) << "load refused";
    if (_failed) _failed(QStringLiteral("load refused"));
}

void MpvPlayer::play() {
    _pauseAsked = false;
    setFlag(_core->handle, "pause", false);
}

void MpvPlayer::pause() {
    _pauseAsked = true;
    setFlag(_core->handle, "pause", true);
}

void MpvPlayer::start() {
    if (!_pauseAsked) play();
}

void MpvPlayer::togglePause() {
    if (_playTapped) _playTapped();
    if (_paused) {
        play();
    } else {
        pause();
    }
}

void MpvPlayer::seekBy(double seconds) {
    const QByteArray amount = QByteArray::number(seconds);
    // Exact: a step of a few seconds would otherwise snap to the previous key frame, often the same one.
    const char* seek[] = {"seek", amount.constData(), "relative+exact", nullptr};
    mpv_command_async(_core->handle, 0, seek);
}

void MpvPlayer::seekTo(double seconds) {
    const QByteArray amount = QByteArray::number(seconds);
    const char* seek[] = {"seek", amount.constData(), "absolute", nullptr};
    mpv_command_async(_core->handle, 0, seek);
}

namespace {
qint64 wholeSeconds(double value) {
    return std::isfinite(value) && value > 0 ? static_cast<qint64>(value) : 0;
}
}  // namespace

// The values the engine last reported, not asked for: asking waits for the core, which may itself be
// waiting for a frame to be drawn, and drawing needs this thread (a stall of 200 ms at each file start).
qint64 MpvPlayer::positionSeconds() const {
    return wholeSeconds(_position);
}

qint64 MpvPlayer::durationSeconds() const {
    return wholeSeconds(_duration);
}

void MpvPlayer::setNoRepeat() {
    mpv_set_property_string(_core->handle, "loop-file", "no");
    mpv_set_property_string(_core->handle, "loop-playlist", "no");
}

// Volume and mute read as asked at once, so steps in quick succession add up; the engine confirms later.
void MpvPlayer::setVolume(int volume) {
    double value = qBound(0, volume, 100);
    for (const Slot& slot : _slots)
        if (slot.core) mpv_set_property_async(slot.core->handle, 0, "volume", MPV_FORMAT_DOUBLE, &value);
    if (_volume != static_cast<int>(value)) {
        _volume = static_cast<int>(value);
        emit volumeChanged();
    }
    if (_volumeAsked) _volumeAsked();
}

void MpvPlayer::setMuted(bool muted) {
    for (const Slot& slot : _slots)
        if (slot.core) setFlag(slot.core->handle, "mute", muted);
    if (_muted != muted) {
        _muted = muted;
        emit mutedChanged();
    }
    if (_volumeAsked) _volumeAsked();
}

void MpvPlayer::setSpeed(double speed) {
    const double allowed = PlaybackSpeed::nearest(speed);
    if (_speed != allowed) {
        _speed = allowed;
        _applySpeed();
        emit speedChanged();
    }
    if (_speedAsked) _speedAsked();
}

void MpvPlayer::setSpeedHeld(bool held) {
    if (_speedHeld == held) return;
    _speedHeld = held;
    _applySpeed();
    emit speedHeldChanged();
}

QVariantList MpvPlayer::speedMenu() const {
    QVariantList steps;
    for (double step : PlaybackSpeed::menuOrder) steps.append(step);
    return steps;
}

// Both slots: the file prepared next plays on at the same speed.
void MpvPlayer::_applySpeed() {
    double value = _speedHeld ? PlaybackSpeed::held : _speed;
    for (const Slot& slot : _slots)
        if (slot.core) mpv_set_property_async(slot.core->handle, 0, "speed", MPV_FORMAT_DOUBLE, &value);
}

void MpvPlayer::_drainEvents() {
    _drainStandby();
    // The engine hands out log messages after its events: a failed end is judged once the log lines before
    // it (why the TLS layer gave up) have been read.
    std::optional<mpv_event_end_file> ended;
    for (;;) {
        mpv_event* event = mpv_wait_event(_core->handle, 0);
        if (event->event_id == MPV_EVENT_NONE) {
            if (ended) _handleEndFile(*ended);
            return;
        }
        switch (event->event_id) {
            case MPV_EVENT_PROPERTY_CHANGE:
                _handleProperty(*static_cast<mpv_event_property*>(event->data), event->reply_userdata);
                break;
            case MPV_EVENT_START_FILE:
                _startedId = static_cast<mpv_event_start_file*>(event->data)->playlist_entry_id;
                break;
            case MPV_EVENT_FILE_LOADED:
                if (_startedId != _wantedId) break;
                _fileLoaded = true;
                _hasVideo = true;
                emit hasVideoChanged();
                _setPlaying();
                if (auto opened = std::exchange(_onOpened, nullptr)) opened();
                break;
            case MPV_EVENT_END_FILE: {
                const auto& end = *static_cast<mpv_event_end_file*>(event->data);
                if (end.reason != MPV_END_FILE_REASON_ERROR) {
                    _handleEndFile(end);
                    break;
                }
                if (ended) _handleEndFile(*ended);
                ended = end;
                break;
            }
            case MPV_EVENT_LOG_MESSAGE:
                _handleLog(*static_cast<mpv_event_log_message*>(event->data));
                break;
            default:
                break;
        }
    }
}

// The standby reports only whether its file loaded; a file it cannot play is dropped, and the page opens
// the address itself at the end.
void MpvPlayer::_drainStandby() {
    const MpvCorePtr standby = _standbySlot().core;
    while (standby && _standbySlot().core == standby) {
        mpv_event* event = mpv_wait_event(standby->handle, 0);
        if (event->event_id == MPV_EVENT_NONE) return;
        if (event->event_id == MPV_EVENT_FILE_LOADED) {
            _nextLoaded = true;
            _memoryTrim.settle();
        }
        if (event->event_id == MPV_EVENT_END_FILE &&
            static_cast<mpv_event_end_file*>(event->data)->reason == MPV_END_FILE_REASON_ERROR) {
            qCWarning(lcPlayer) << "next file not prepared";
            _dropStandby();
        }
    }
}

void MpvPlayer::_handleProperty(const mpv_event_property& property, uint64_t id) {
    const bool flag = property.format == MPV_FORMAT_FLAG && *static_cast<int*>(property.data) != 0;
    const double number = property.format == MPV_FORMAT_DOUBLE ? *static_cast<double*>(property.data) : 0.0;
    switch (id) {
        case PausedReply:
            if (property.format != MPV_FORMAT_FLAG || _paused == flag) return;
            _paused = flag;
            emit pausedChanged();
            _setPlaying();
            return;
        case PositionReply: {
            if (property.format == MPV_FORMAT_DOUBLE) _lastPosition = number;
            // The clock reads whole seconds: a new text at each frame would redraw the window for nothing.
            const QString clock = clockText();
            _position = number;
            _core->position = property.format == MPV_FORMAT_DOUBLE ? number : -1;
            emit positionChanged();
            if (clockText() != clock) emit clockTextChanged();
            return;
        }
        case DurationReply: {
            if (property.format == MPV_FORMAT_DOUBLE) _lastDuration = number;
            const QString clock = clockText();
            _duration = number;
            emit durationChanged();
            if (clockText() != clock) emit clockTextChanged();
            return;
        }
        case VolumeReply:
            if (property.format != MPV_FORMAT_DOUBLE) return;
            _volume = static_cast<int>(std::lround(number));
            emit volumeChanged();
            return;
        case MutedReply:
            if (property.format != MPV_FORMAT_FLAG) return;
            _muted = flag;
            emit mutedChanged();
            return;
        case WidthReply:
        case HeightReply: {
            // Unavailable (no file) keeps the last size, so the picture does not jump between episodes.
            if (property.format != MPV_FORMAT_INT64) return;
            const int side =
                static_cast<int>(std::clamp<int64_t>(*static_cast<int64_t*>(property.data), 0, 1 << 14));
            QSize size = _videoSize;
            if (id == WidthReply) {
                size.setWidth(side);
            } else {
                size.setHeight(side);
            }
            if (size == _videoSize) return;
            _videoSize = size;
            emit videoSizeChanged();
            return;
        }
        case EndReply: {
            // Once per file: a view taking the ended file's picture over decodes its last frame again.
            if (!flag || _wantedId < 0 || !_fileLoaded) return;
            mpv_event_end_file end{};
            end.reason = MPV_END_FILE_REASON_EOF;
            end.playlist_entry_id = _wantedId;
            _handleEndFile(end);
            return;
        }
        case CacheWaitReply:
            // Unavailable (no file) reads as not waiting.
            if (_waitingForCache == flag) return;
            _waitingForCache = flag;
            if (_stalled) _stalled(flag);
            return;
        default:
            return;
    }
}

void MpvPlayer::_handleEndFile(const mpv_event_end_file& end) {
    // A file replaced by a later open ends too; only the wanted one counts.
    if (end.playlist_entry_id != _wantedId) return;
    _fileLoaded = false;
    // What playback went on into has ended too; an open of it loads it again.
    _wentOnTo.clear();
    _setPlaying();
    // A connection that drops can look like the end of the stream: an end well before the known length is
    // a failure, not a completed episode.
    const bool cutShort = _lastDuration > 0 && _lastPosition < _lastDuration - cutShortSeconds;
    // The engine keeps the loss of a video output whose view moved to another window as the file's error,
    // although the file played on: its end is judged as an end of file.
    const bool movedAway = end.reason == MPV_END_FILE_REASON_ERROR && end.error == MPV_ERROR_VO_INIT_FAILED &&
                           _activeSlot().lostVideo;
    const mpv_end_file_reason reason = movedAway ? MPV_END_FILE_REASON_EOF : end.reason;
    const bool completed = reason == MPV_END_FILE_REASON_EOF && !cutShort;
    if (completed && _nextLoaded) {
        _takeOverStandby();
    } else {
        // A failed file does not hand over to the next one: the page decides what comes after a failure.
        // Nor does a next file not loaded yet: the page opens it.
        _dropStandby();
        // Over: what its demuxer still says about it changes nothing.
        _wantedId = -1;
    }
    if (reason == MPV_END_FILE_REASON_EOF && cutShort) {
        qCWarning(lcPlayer) << "stream ended at" << _lastPosition << "of" << _lastDuration;
        if (_failed) _failed(QStringLiteral("stream cut short"));
    } else if (reason == MPV_END_FILE_REASON_EOF) {
        if (_completed) _completed(true);
    } else if (end.reason == MPV_END_FILE_REASON_ERROR && _refusalLogged) {
        qCWarning(lcPlayer) << "certificate refused";
        _setCertificateRefused(true);
        if (_failed) _failed(VideoPlayer::certificateRefusedReason);
    } else if (end.reason == MPV_END_FILE_REASON_ERROR) {
        const QString reason = QString::fromUtf8(mpv_error_string(end.error));
        qCWarning(lcPlayer) << "playback failed:" << reason;
        if (_failed) _failed(reason);
    }
}

void MpvPlayer::_setCertificateRefused(bool refused) {
    if (_certificateRefused == refused) return;
    _certificateRefused = refused;
    emit certificateRefusedChanged();
}

// A part lost is a failure of the file, like a connection that broke: it stops where it is, and the page
// opens it again there. A part lost to a refused certificate (a segment or key on an untrusted host) is the
// refusal, which no second try mends.
void MpvPlayer::_handleLog(const mpv_event_log_message& message) {
    if (tellsOfARefusedCertificate(message)) _refusalLogged = true;
    if (_wantedId < 0 || !tellsOfALostPart(message)) return;
    qCWarning(lcPlayer) << "stream lost a part:" << QByteArray(message.text).trimmed();
    // Its end, which follows, is not reported again.
    _wantedId = -1;
    _fileLoaded = false;
    _wentOnTo.clear();
    _dropStandby();
    _command({"stop"});
    _setPlaying();
    if (_refusalLogged) {
        _setCertificateRefused(true);
        if (_failed) _failed(VideoPlayer::certificateRefusedReason);
        return;
    }
    if (_failed) _failed(QStringLiteral("stream lost a part"));
}

void MpvPlayer::_setPlaying() {
    _screenAwake.setActive(_fileLoaded && !_paused);
    _memoryTrim.setActive(_fileLoaded && !_paused);
}

QString MpvPlayer::clockText() const {
    return PlayerClock::text(_position) + QStringLiteral(" / ") + PlayerClock::text(_duration);
}
