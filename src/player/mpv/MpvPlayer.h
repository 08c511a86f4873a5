#pragma once

#include <QtQml/qqmlregistration.h>

#include <QObject>
#include <QSize>
#include <QString>
#include <QVariantList>
#include <functional>

#include "HoldGesture.h"
#include "MemoryTrim.h"
#include "MpvCore.h"
#include "PlaybackSpeed.h"
#include "ScreenAwake.h"
#include "SeekPreview.h"
#include "VideoPlayer.h"

// The player object: one mpv core with the hardened options, its observed properties for the controls, the
// completed stream and the paused open. Files load only once a renderer has a render context for the core.
// The file that follows is prepared in a second core (the standby), drawn under the playing one, and
// takes over at the end of the file playing: the two cores sit in two slots, one view for each.
class MpvPlayer : public QObject, public VideoPlayer {
    Q_OBJECT
    Q_INTERFACES(VideoPlayer)
    QML_ELEMENT
    QML_UNCREATABLE("made by the player factory")
    Q_PROPERTY(bool paused READ paused NOTIFY pausedChanged)
    Q_PROPERTY(double position READ position NOTIFY positionChanged)
    Q_PROPERTY(double duration READ duration NOTIFY durationChanged)
    Q_PROPERTY(int volume READ volume WRITE setVolume NOTIFY volumeChanged)
    Q_PROPERTY(bool muted READ muted WRITE setMuted NOTIFY mutedChanged)
    Q_PROPERTY(double speed READ speed WRITE setSpeed NOTIFY speedChanged)
    Q_PROPERTY(bool speedHeld READ speedHeld NOTIFY speedHeldChanged)
    // The speed button's caption, and the speeds its menu offers, fastest first.
    Q_PROPERTY(QString speedLabel READ speedLabel NOTIFY speedChanged)
    Q_PROPERTY(QVariantList speedMenu READ speedMenu CONSTANT)
    Q_PROPERTY(bool hasVideo READ hasVideo NOTIFY hasVideoChanged)
    // The picture's size on a square-pixel screen; empty until a file's first frame is decoded.
    Q_PROPERTY(QSize videoSize READ videoSize NOTIFY videoSizeChanged)
    // "position / duration" for the controls.
    Q_PROPERTY(QString clockText READ clockText NOTIFY clockTextChanged)
    // The slot (0 or 1) of the core playing; the other one holds the standby while a next file is prepared.
    Q_PROPERTY(int activeSlot READ activeSlot NOTIFY activeSlotChanged)
    // The file opened last was refused for its TLS certificate; false again at the next open.
    Q_PROPERTY(bool certificateRefused READ certificateRefused NOTIFY certificateRefusedChanged)
    // Pictures of the file playing for the seek bar's hover.
    Q_PROPERTY(SeekPreview* preview READ preview CONSTANT)
public:
    // `authoritiesFile`: a PEM file of every authority to trust (the system's among them); empty for the
    // system store.
    explicit MpvPlayer(QString authoritiesFile = {}, QObject* parent = nullptr);
    ~MpvPlayer() override;

    QObject* object() override { return this; }
    using VideoPlayer::open;
    bool open(const QString& url, qint64 startSeconds, std::function<void()> onOpened) override;
    bool prefetch(const QString& url) override;
    void dropPrefetch() override;
    Q_INVOKABLE void play() override;
    Q_INVOKABLE void pause() override;
    void start() override;
    Q_INVOKABLE void seekTo(double seconds) override;
    qint64 positionSeconds() const override;
    qint64 durationSeconds() const override;
    void setNoRepeat() override;
    void onCompleted(std::function<void(bool)> handler) override { _completed = std::move(handler); }
    void onFailed(std::function<void(QString)> handler) override { _failed = std::move(handler); }
    void onStalled(std::function<void(bool)> handler) override { _stalled = std::move(handler); }
    void onPlayTapped(std::function<void()> handler) override { _playTapped = std::move(handler); }

    void onVolumeAsked(std::function<void()> handler) override { _volumeAsked = std::move(handler); }
    void onSpeedAsked(std::function<void()> handler) override { _speedAsked = std::move(handler); }

    Q_INVOKABLE void togglePause() override;
    Q_INVOKABLE void seekBy(double seconds) override;
    // A mouse button on the picture: a click plays or pauses, holding it plays at the held speed.
    Q_INVOKABLE void pressPicture() { _pictureHold.press(); }
    Q_INVOKABLE void releasePicture() { _pictureHold.release(); }
    Q_INVOKABLE void cancelPicturePress() { _pictureHold.cancel(); }

    bool paused() const override { return _paused; }
    double position() const { return _position; }
    double duration() const { return _duration; }
    int volume() const override { return _volume; }
    void setVolume(int volume) override;
    bool muted() const override { return _muted; }
    void setMuted(bool muted) override;
    double speed() const override { return _speed; }
    void setSpeed(double speed) override;
    bool speedHeld() const override { return _speedHeld; }
    void setSpeedHeld(bool held) override;
    QString speedLabel() const { return PlaybackSpeed::label(_speed); }
    QVariantList speedMenu() const;
    bool hasVideo() const { return _hasVideo; }
    QSize videoSize() const { return _videoSize; }
    QString clockText() const;
    bool certificateRefused() const { return _certificateRefused; }
    SeekPreview* preview() { return &_preview; }

    // Whether libmpv can create an engine here (it fails on an unusable locale or out of memory).
    static bool engineAvailable();

    int activeSlot() const { return _active; }
    // The core in a slot, null when the slot is empty.
    MpvCorePtr core(int slot) const;
    // A renderer made its render context for this core: pending files may load now.
    void setRenderReady(const MpvCorePtr& core);

signals:
    void pausedChanged();
    void positionChanged();
    void durationChanged();
    void volumeChanged();
    void mutedChanged();
    void speedChanged();
    void speedHeldChanged();
    void hasVideoChanged();
    void videoSizeChanged();
    void clockTextChanged();
    void activeSlotChanged();
    void certificateRefusedChanged();
    // A slot's core came or went.
    void coresChanged();
    // A view let go of a core's render context: a view waiting for that core can make its own now.
    void renderFreed();

private:
    // Replies and observed properties are routed by these ids.
    enum Reply : uint64_t {
        PausedReply = 1,
        PositionReply,
        DurationReply,
        VolumeReply,
        MutedReply,
        CacheWaitReply,
        WidthReply,
        HeightReply,
        EndReply
    };

    struct Slot {
        MpvCorePtr core;
        bool renderReady = false;
        // Its view let go of it while it lived (the view moved to another window): video comes back with
        // the next view.
        bool moved = false;
        // Its file lost its video output that way: the engine then reports the file's end as that error.
        bool lostVideo = false;
    };

    void _watchRender(const MpvCorePtr& core);
    void _onRenderFreed(const MpvCorePtr& core);
    void _observe(mpv_handle* handle);
    void _listen(mpv_handle* handle);
    void _load(const QString& target, qint64 startSeconds, std::function<void()> onOpened);
    void _loadPending();
    void _loadStandby();
    void _drainEvents();
    void _drainStandby();
    void _handleProperty(const mpv_event_property& property, uint64_t id);
    void _handleEndFile(const mpv_event_end_file& end);
    void _handleLog(const mpv_event_log_message& message);
    // The standby takes over from the file that just ended; the core left is stopped and goes shortly.
    void _takeOverStandby();
    void _dropStandby();
    void _retire(int slot);
    void _command(std::initializer_list<const char*> words);
    void _setPlaying();
    void _applySpeed();
    void _setCertificateRefused(bool refused);
    bool _startCore(mpv_handle* handle);
    Slot& _activeSlot() { return _slots[_active]; }
    Slot& _standbySlot() { return _slots[1 - _active]; }

    Slot _slots[2];
    int _active = 0;
    // The core playing; always the one in the active slot.
    MpvCorePtr _core;
    QString _authoritiesFile;
    // Every hardening option was taken and the engine started.
    bool _hardened = false;
    // The TLS layer refused a certificate since the wanted file was loaded.
    bool _certificateRefused = false;
    bool _refusalLogged = false;
    QString _pendingTarget;
    qint64 _pendingStart = 0;
    std::function<void()> _onOpened;
    std::function<void(bool)> _completed;
    std::function<void(QString)> _failed;
    std::function<void(bool)> _stalled;
    std::function<void()> _playTapped;
    std::function<void()> _volumeAsked;
    std::function<void()> _speedAsked;
    bool _waitingForCache = false;
    // Last known values of the file playing, kept while the engine reports none (at its end).
    double _lastPosition = 0;
    double _lastDuration = 0;
    bool _paused = true;
    bool _pauseAsked = false;
    double _position = 0;
    double _duration = 0;
    int _volume = 100;
    bool _muted = false;
    double _speed = PlaybackSpeed::normal;
    bool _speedHeld = false;
    HoldGesture _pictureHold{[this] { togglePause(); }, [this](bool held) { setSpeedHeld(held); }};
    bool _hasVideo = false;
    QSize _videoSize;
    bool _fileLoaded = false;
    int64_t _wantedId = -1;
    int64_t _startedId = -1;
    // The file prepared in the standby by prefetch() (its playlist entry there, once loading, and whether it
    // loaded), and the address playback went on into at the end of the last one, which open() takes over.
    int64_t _nextId = -1;
    bool _nextLoaded = false;
    QString _nextUrl;
    QString _wentOnTo;
    ScreenAwake _screenAwake;
    MemoryTrim _memoryTrim;
    SeekPreview _preview{_authoritiesFile};
};
