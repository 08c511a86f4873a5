#include "MpvPlayer.h"

#include <QLoggingCategory>
#include <QUrl>
#include <cmath>
#include <initializer_list>
#include <utility>
#include <vector>

#include "PlayerClock.h"

Q_LOGGING_CATEGORY(lcPlayer, "tangliguo.player")

namespace {
bool setOption(mpv_handle* handle, const char* name, const char* value) {
    if (mpv_set_option_string(handle, name, value) >= 0) return true;
    qCWarning(lcPlayer) << "option refused:" << name;
    return false;
}

// Nothing the engine could read from disk or the network may change what it runs. False when the engine
// refused any of them: it then plays nothing.
bool setHardenedOptions(mpv_handle* handle) {
    const std::pair<const char*, const char*> options[] = {
        {"config", "no"},
        {"load-scripts", "no"},
        {"ytdl", "no"},
        {"load-stats-overlay", "no"},
        {"load-osd-console", "no"},
        {"load-auto-profiles", "no"},
        {"load-unsafe-playlists", "no"},
        {"input-default-bindings", "no"},
        {"input-vo-keyboard", "no"},
        {"network-timeout", "15"},
        {"demuxer-lavf-o", "protocol_whitelist=[http,https,tls,tcp,crypto,data]"},
        {"terminal", "no"},
    };
    bool all = true;
    for (const auto& [name, value] : options) all = setOption(handle, name, value) && all;
    return all;
}

void setPlaybackOptions(mpv_handle* handle) {
    setOption(handle, "msg-level", "all=error");
    setOption(handle, "demuxer-max-bytes", "32MiB");
    setOption(handle, "title", "");
    setOption(handle, "idle", "yes");
    setOption(handle, "keep-open", "no");
    setOption(handle, "audio-fallback-to-null", "yes");
    setOption(handle, "vo", "libmpv");
    // Without it rendering blocks until each frame's display time.
    setOption(handle, "video-timing-offset", "0");
    setOption(handle, "hwdec", "auto-safe");
    // A file queued behind the playing one is opened while that one is still playing.
    setOption(handle, "prefetch-playlist", "yes");
}

constexpr double cutShortSeconds = 2.0;

void setFlag(mpv_handle* handle, const char* name, bool on) {
    int flag = on ? 1 : 0;
    mpv_set_property_async(handle, 0, name, MPV_FORMAT_FLAG, &flag);
}
}  // namespace

MpvPlayer::MpvPlayer(QObject* parent) : QObject(parent) {
    _core = std::make_shared<MpvCore>(mpv_create());
    mpv_handle* handle = _core->handle;
    _hardened = setHardenedOptions(handle);
    setPlaybackOptions(handle);
    if (mpv_initialize(handle) < 0) {
        qCWarning(lcPlayer) << "engine did not start";
        _hardened = false;
    }
    mpv_observe_property(handle, PausedReply, "pause", MPV_FORMAT_FLAG);
    mpv_observe_property(handle, PositionReply, "time-pos", MPV_FORMAT_DOUBLE);
    mpv_observe_property(handle, DurationReply, "duration", MPV_FORMAT_DOUBLE);
    mpv_observe_property(handle, VolumeReply, "volume", MPV_FORMAT_DOUBLE);
    mpv_observe_property(handle, MutedReply, "mute", MPV_FORMAT_FLAG);
    mpv_observe_property(handle, CacheWaitReply, "paused-for-cache", MPV_FORMAT_FLAG);
    mpv_set_wakeup_callback(
        handle,
        [](void* self) {
            QMetaObject::invokeMethod(static_cast<MpvPlayer*>(self), &MpvPlayer::_drainEvents,
                                      Qt::QueuedConnection);
        },
        this);
}

MpvPlayer::~MpvPlayer() {
    mpv_handle* handle = _core->handle;
    mpv_set_wakeup_callback(handle, nullptr, nullptr);
    // A renderer may still hold the core for a moment: make sure it is idle until then.
    const char* stop[] = {"stop", nullptr};
    mpv_command(handle, stop);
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

bool MpvPlayer::isAllowedAddress(const QString& url) {
    const QUrl parsed(url, QUrl::StrictMode);
    const QString scheme = parsed.scheme().toLower();
    return parsed.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           !parsed.host().isEmpty() && parsed.userInfo().isEmpty();
}

bool MpvPlayer::open(const QString& url, qint64 startSeconds, std::function<void()> onOpened) {
    if (!_hardened) {
        qCWarning(lcPlayer) << "engine not hardened; refusing to play";
        return false;
    }
    if (!isAllowedAddress(url)) {
        qCWarning(lcPlayer) << "address refused";
        return false;
    }
    const QString wentOnTo = std::exchange(_wentOnTo, QString());
    // Playback already went on into this address at the end of the last file and it still plays: it is
    // taken over as it plays.
    if (!wentOnTo.isEmpty() && wentOnTo == url && startSeconds == 0) {
        _command({"playlist-clear"});
        if (_fileLoaded) {
            onOpened();
        } else {
            _onOpened = std::move(onOpened);
        }
        return true;
    }
    _nextId = -1;
    _nextUrl.clear();
    _load(url, startSeconds, std::move(onOpened));
    return true;
}

bool MpvPlayer::prefetch(const QString& url) {
    if (!isAllowedAddress(url) || !_fileLoaded) return false;
    dropPrefetch();
    const QByteArray target = url.toUtf8();
    const char* append[] = {"loadfile", target.constData(), "append", nullptr};
    mpv_node result{};
    if (mpv_command_ret(_core->handle, append, &result) < 0) return false;
    if (result.format == MPV_FORMAT_NODE_MAP) {
        for (int i = 0; i < result.u.list->num; ++i) {
            const mpv_node& value = result.u.list->values[i];
            if (qstrcmp(result.u.list->keys[i], "playlist_entry_id") == 0 && value.format == MPV_FORMAT_INT64)
                _nextId = value.u.int64;
        }
    }
    mpv_free_node_contents(&result);
    if (_nextId < 0) return false;
    _nextUrl = url;
    return true;
}

void MpvPlayer::dropPrefetch() {
    if (_nextId >= 0) _command({"playlist-clear"});
    _nextId = -1;
    _nextUrl.clear();
    // Nobody took over what plays since the end of the last file.
    if (!std::exchange(_wentOnTo, QString()).isEmpty()) {
        _wantedId = -1;
        _command({"stop"});
    }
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
    if (_renderReady) _loadPending();
}

void MpvPlayer::setRenderReady() {
    if (_renderReady) return;
    _renderReady = true;
    _loadPending();
}

void MpvPlayer::_loadPending() {
    if (_pendingTarget.isEmpty()) return;
    const QByteArray target = _pendingTarget.toUtf8();
    // Per-file option: the next file starts at 0 again.
    const QByteArray start = "start=" + QByteArray::number(_pendingStart);
    _pendingTarget.clear();
    _fileLoaded = false;
    _startedId = -1;
    _lastPosition = 0;
    _lastDuration = 0;
    int paused = 1;
    mpv_set_property(_core->handle, "pause", MPV_FORMAT_FLAG, &paused);
    const char* load[] = {"loadfile", target.constData(), "replace", start.constData(), nullptr};
    mpv_node result{};
    if (mpv_command_ret(_core->handle, load, &result) < 0) {
        qCWarning(lcPlayer) << "load refused";
        _wantedId = -1;
        if (_failed) _failed(QStringLiteral("load refused"));
        return;
    }
    _wantedId = -1;
    if (result.format == MPV_FORMAT_NODE_MAP) {
        for (int i = 0; i < result.u.list->num; ++i) {
            const mpv_node& value = result.u.list->values[i];
            if (qstrcmp(result.u.list->keys[i], "playlist_entry_id") == 0 && value.format == MPV_FORMAT_INT64)
                _wantedId = value.u.int64;
        }
    }
    mpv_free_node_contents(&result);
}

void MpvPlayer::play() {
    setFlag(_core->handle, "pause", false);
}

void MpvPlayer::pause() {
    setFlag(_core->handle, "pause", true);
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
    mpv_set_property_async(_core->handle, 0, "volume", MPV_FORMAT_DOUBLE, &value);
    if (_volume != static_cast<int>(value)) {
        _volume = static_cast<int>(value);
        emit volumeChanged();
    }
    if (_volumeAsked) _volumeAsked();
}

void MpvPlayer::setMuted(bool muted) {
    setFlag(_core->handle, "mute", muted);
    if (_muted != muted) {
        _muted = muted;
        emit mutedChanged();
    }
    if (_volumeAsked) _volumeAsked();
}

void MpvPlayer::_drainEvents() {
    for (;;) {
        mpv_event* event = mpv_wait_event(_core->handle, 0);
        if (event->event_id == MPV_EVENT_NONE) return;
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
            case MPV_EVENT_END_FILE:
                _handleEndFile(*static_cast<mpv_event_end_file*>(event->data));
                break;
            default:
                break;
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
        case PositionReply:
            if (property.format == MPV_FORMAT_DOUBLE) _lastPosition = number;
            _position = number;
            _core->position = property.format == MPV_FORMAT_DOUBLE ? number : -1;
            emit positionChanged();
            emit clockTextChanged();
            return;
        case DurationReply:
            if (property.format == MPV_FORMAT_DOUBLE) _lastDuration = number;
            _duration = number;
            emit durationChanged();
            emit clockTextChanged();
            return;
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
    const bool completed = end.reason == MPV_END_FILE_REASON_EOF && !cutShort;
    if (_nextId >= 0 && completed) {
        // The engine goes on into the queued file by itself: it becomes the wanted one.
        _wantedId = std::exchange(_nextId, -1);
        _wentOnTo = std::exchange(_nextUrl, QString());
        _lastPosition = 0;
        _lastDuration = 0;
    } else if (_nextId >= 0) {
        // A failed file does not hand over to the next one: the page decides what comes after a failure.
        _nextId = -1;
        _nextUrl.clear();
        _command({"stop"});
    }
    if (end.reason == MPV_END_FILE_REASON_EOF && cutShort) {
        qCWarning(lcPlayer) << "stream ended at" << _lastPosition << "of" << _lastDuration;
        if (_failed) _failed(QStringLiteral("stream cut short"));
    } else if (end.reason == MPV_END_FILE_REASON_EOF) {
        if (_completed) _completed(true);
    } else if (end.reason == MPV_END_FILE_REASON_ERROR) {
        const QString reason = QString::fromUtf8(mpv_error_string(end.error));
        qCWarning(lcPlayer) << "playback failed:" << reason;
        if (_failed) _failed(reason);
    }
}

void MpvPlayer::_setPlaying() {
    _screenAwake.setActive(_fileLoaded && !_paused);
}

QString MpvPlayer::clockText() const {
    return PlayerClock::text(_position) + QStringLiteral(" / ") + PlayerClock::text(_duration);
}
