#include "PlayerKeys.h"

#include <QGuiApplication>

#include "HoldGesture.h"
#include "PlaybackSpeed.h"
#include "SharedPlayer.h"
#include "VideoPlayer.h"

namespace {
struct Binding {
    int key;
    PlayerKeys::Action action;
};

// Shift is ignored: "?" needs it on most layouts.
constexpr Binding bindings[] = {
    {Qt::Key_Space, PlayerKeys::Action::PlayPause},
    {Qt::Key_MediaTogglePlayPause, PlayerKeys::Action::PlayPause},
    {Qt::Key_Left, PlayerKeys::Action::SeekBack},
    {Qt::Key_Right, PlayerKeys::Action::SeekForward},
    {Qt::Key_Up, PlayerKeys::Action::VolumeUp},
    {Qt::Key_Down, PlayerKeys::Action::VolumeDown},
    {Qt::Key_M, PlayerKeys::Action::Mute},
    {Qt::Key_F, PlayerKeys::Action::FullScreen},
    {Qt::Key_Escape, PlayerKeys::Action::Escape},
    {Qt::Key_N, PlayerKeys::Action::NextEpisode},
    {Qt::Key_P, PlayerKeys::Action::PreviousEpisode},
    {Qt::Key_MediaNext, PlayerKeys::Action::NextEpisode},
    {Qt::Key_MediaPrevious, PlayerKeys::Action::PreviousEpisode},
    {Qt::Key_Question, PlayerKeys::Action::Help},
    {Qt::Key_F1, PlayerKeys::Action::Help},
    {Qt::Key_BracketLeft, PlayerKeys::Action::SpeedDown},
    {Qt::Key_BracketRight, PlayerKeys::Action::SpeedUp},
    {Qt::Key_Backspace, PlayerKeys::Action::SpeedNormal},
    {Qt::Key_I, PlayerKeys::Action::MiniPlayer},
};

struct HelpRow {
    const char* keys;
    const char* text;
};

const HelpRow helpRows[] = {
    {"空格", "播放 / 暂停"},
    {"← / →", "后退 / 前进 5 秒"},
    {"按住 →", "2 倍速播放，松开恢复"},
    {"按住画面", "2 倍速播放，松开恢复"},
    {"[ / ]", "减速 / 加速"},
    {"Backspace", "恢复 1 倍速"},
    {"↑ / ↓", "音量加 / 减"},
    {"M", "静音"},
    {"F", "全屏"},
    {"Esc", "退出全屏"},
    {"N / P", "下一集 / 上一集"},
    {"I", "小窗播放 / 回到完整窗口"},
    {"? / F1", "快捷键说明"},
};
}  // namespace

PlayerKeys::PlayerKeys(QObject* parent)
    : QObject(parent),
      _forwardHold(std::make_unique<HoldGesture>(
          [] {
              if (VideoPlayer* player = SharedPlayer::instance()->player()) player->seekBy(seekSeconds);
          },
          [](bool held) {
              if (VideoPlayer* player = SharedPlayer::instance()->player()) player->setSpeedHeld(held);
          })) {
    // A key let go in another window never comes back here: a hold ends when the app loses the keyboard.
    if (qGuiApp) {
        connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (state != Qt::ApplicationActive) _forwardHold->cancel();
        });
    }
}

PlayerKeys::~PlayerKeys() = default;

void PlayerKeys::setHoldInterval(int milliseconds) {
    _forwardHold->setInterval(milliseconds);
}

PlayerKeys::Action PlayerKeys::actionFor(int key, int modifiers) {
    if (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return Action::None;
    for (const Binding& binding : bindings) {
        if (binding.key == key) return binding.action;
    }
    return Action::None;
}

bool PlayerKeys::press(int key, int modifiers, bool autoRepeat) {
    const Action action = actionFor(key, modifiers);
    if (action == Action::SeekForward) {
        if (!autoRepeat) _forwardHold->press();
        return true;
    }
    VideoPlayer* player = SharedPlayer::instance()->player();
    switch (action) {
        case Action::None:
            return false;
        case Action::Help:
            setHelpShown(!_helpShown);
            return true;
        case Action::Escape:
            if (_helpShown) {
                setHelpShown(false);
                return true;
            }
            if (!_fullScreen) return false;
            setFullScreen(false);
            return true;
        case Action::FullScreen:
            setFullScreen(!_fullScreen);
            return true;
        case Action::NextEpisode:
            emit nextEpisodeAsked();
            return true;
        case Action::PreviousEpisode:
            emit previousEpisodeAsked();
            return true;
        case Action::MiniPlayer:
            emit miniPlayerAsked();
            return true;
        default:
            break;
    }
    // The rest acts on the player; without one the key is still taken, so it does nothing elsewhere either.
    if (!player) return true;
    switch (action) {
        case Action::PlayPause:
            player->togglePause();
            break;
        case Action::SeekBack:
            player->seekBy(-seekSeconds);
            break;
        case Action::SpeedDown:
            player->setSpeed(PlaybackSpeed::slower(player->speed()));
            break;
        case Action::SpeedUp:
            player->setSpeed(PlaybackSpeed::faster(player->speed()));
            break;
        case Action::SpeedNormal:
            player->setSpeed(PlaybackSpeed::normal);
            break;
        case Action::VolumeUp:
            player->setVolume(player->volume() + volumeStep);
            break;
        case Action::VolumeDown:
            player->setVolume(player->volume() - volumeStep);
            break;
        case Action::Mute:
            player->setMuted(!player->muted());
            break;
        default:
            break;
    }
    return true;
}

// The modifiers may have changed while the key was down: the forward key is let go whatever they are.
bool PlayerKeys::release(int key, int, bool autoRepeat) {
    if (actionFor(key, 0) != Action::SeekForward) return false;
    if (!autoRepeat) _forwardHold->release();
    return true;
}

void PlayerKeys::setFullScreen(bool on) {
    // Setting the same value again emits nothing, so bindings are not re-evaluated for no change.
    if (_fullScreen == on) return;
    _fullScreen = on;
    emit fullScreenChanged();
}

void PlayerKeys::setHelpShown(bool shown) {
    if (_helpShown == shown) return;
    _helpShown = shown;
    emit helpShownChanged();
}

QStringList PlayerKeys::helpKeys() const {
    QStringList keys;
    for (const HelpRow& row : helpRows) keys.append(QString::fromUtf8(row.keys));
    return keys;
}

QStringList PlayerKeys::helpTexts() const {
    QStringList texts;
    for (const HelpRow& row : helpRows) texts.append(QString::fromUtf8(row.text));
    return texts;
}
