#include "PlayerKeys.h"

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
};

struct HelpRow {
    const char* keys;
    const char* text;
};

const HelpRow helpRows[] = {
    {"空格", "播放 / 暂停"},
    {"← / →", "后退 / 前进 5 秒"},
    {"↑ / ↓", "音量加 / 减"},
    {"M", "静音"},
    {"F", "全屏"},
    {"Esc", "退出全屏"},
    {"N / P", "下一集 / 上一集"},
    {"? / F1", "快捷键说明"},
};
}  // namespace

PlayerKeys::PlayerKeys(QObject* parent) : QObject(parent) {}

PlayerKeys::Action PlayerKeys::actionFor(int key, int modifiers) {
    if (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return Action::None;
    for (const Binding& binding : bindings) {
        if (binding.key == key) return binding.action;
    }
    return Action::None;
}

bool PlayerKeys::press(int key, int modifiers) {
    const Action action = actionFor(key, modifiers);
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
        case Action::SeekForward:
            player->seekBy(seekSeconds);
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

void PlayerKeys::setFullScreen(bool on) {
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
