#pragma once

#include <QtQml/qqmlregistration.h>

#include <QObject>
#include <QStringList>
#include <memory>

class HoldGesture;

// The video page's keyboard: which key does what, and doing it to the shared player. Episode keys are asked
// of the page, which takes them through the same decision as a tap on an episode tile, so a locked episode
// asks as a tap would. Volume, mute and speed changes are remembered by the player's session.
class PlayerKeys : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the video page")
    Q_PROPERTY(bool fullScreen READ fullScreen WRITE setFullScreen NOTIFY fullScreenChanged)
    Q_PROPERTY(bool helpShown READ helpShown WRITE setHelpShown NOTIFY helpShownChanged)
    // The help overlay's rows: the keys, and what they do.
    Q_PROPERTY(QStringList helpKeys READ helpKeys CONSTANT)
    Q_PROPERTY(QStringList helpTexts READ helpTexts CONSTANT)
public:
    enum class Action {
        None,
        PlayPause,
        SeekBack,
        SeekForward,
        VolumeUp,
        VolumeDown,
        Mute,
        FullScreen,
        Escape,
        NextEpisode,
        PreviousEpisode,
        Help,
        SpeedDown,
        SpeedUp,
        SpeedNormal,
        MiniPlayer
    };
    Q_ENUM(Action)

    static constexpr double seekSeconds = 5;
    static constexpr int volumeStep = 5;

    explicit PlayerKeys(QObject* parent);
    ~PlayerKeys() override;

    // A key with its modifiers (Qt::Key, Qt::KeyboardModifiers); keys held with Ctrl, Alt or Meta belong to
    // others.
    static Action actionFor(int key, int modifiers);
    // Does what the key asks; false when the key means nothing here (it then goes on to the rest of the
    // view). The forward key acts at its release: let go at once it seeks, held it plays at the held speed
    // until let go. Auto-repeated presses and releases of it are not the user's.
    Q_INVOKABLE bool press(int key, int modifiers, bool autoRepeat = false);
    Q_INVOKABLE bool release(int key, int modifiers, bool autoRepeat = false);
    // How long the forward key must stay down to be a hold.
    void setHoldInterval(int milliseconds);

    bool fullScreen() const { return _fullScreen; }
    void setFullScreen(bool on);
    bool helpShown() const { return _helpShown; }
    void setHelpShown(bool shown);
    QStringList helpKeys() const;
    QStringList helpTexts() const;

signals:
    void fullScreenChanged();
    void helpShownChanged();
    void nextEpisodeAsked();
    void previousEpisodeAsked();
    void miniPlayerAsked();

private:
    std::unique_ptr<HoldGesture> _forwardHold;
    bool _fullScreen = false;
    bool _helpShown = false;
};
