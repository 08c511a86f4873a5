/*
 * Reads and writes three player settings that share one file. A getter prefers the value asked for
 * during this run and falls back to the file, with a default for values it cannot use. A setter
 * passes its new value and the other two current ones to store, since a write replaces the whole
 * file.
 */
#include "PlayerPreferences.h"

#include <QLoggingCategory>
#include <optional>

#include "PlaybackSpeed.h"
#include "PreferenceFile.h"
#include "ToastUtil.h"

Q_LOGGING_CATEGORY(lcPreferences, "tangliguo.preferences")

namespace {
const QString volumeKey = QStringLiteral("volume");
const QString mutedKey = QStringLiteral("muted");
const QString speedKey = QStringLiteral("speed");

PreferenceFile file() {
    return PreferenceFile(PlayerPreferences::storePath, QStringLiteral("player"));
}

// What this run asked for, stored or not: the next player plays at it too.
struct Asked {
    QString path;
    std::optional<int> volume;
    std::optional<bool> muted;
    std::optional<double> speed;
};

Asked& asked() {
    static Asked memory;
    const QString path = file().path();
    // Another storePath means another store: values remembered for the old file must not answer
    // for the new one.
    if (memory.path != path) memory = Asked{path, std::nullopt, std::nullopt, std::nullopt};
    return memory;
}

bool store(int volume, bool muted, double speed) {
    // Remembered before the write, so the getters return the new values even if the disk refuses
    // them.
    asked().volume = volume;
    asked().muted = muted;
    asked().speed = speed;
    if (file().write({{volumeKey, QString::number(volume)},
                      {mutedKey, muted ? "true" : "false"},
                      {speedKey, QString::number(speed)}}))
        return true;
    static bool told = false;
    if (!told) {
        told = true;
        qCWarning(lcPreferences) << "player preferences not stored in" << file().path();
        ToastUtil::showToast(QStringLiteral("无法在本机保存音量设置"));
    }
    return false;
}
}  // namespace

int PlayerPreferences::volume() {
    if (const auto volume = asked().volume) return *volume;
    bool ok = false;
    const int volume = file().value(volumeKey).toInt(&ok);
    // The text "150" parses but is out of range, so it reads as 100, as does text that is no
    // number.
    return ok && volume >= 0 && volume <= 100 ? volume : defaultVolume;
}

bool PlayerPreferences::muted() {
    if (const auto muted = asked().muted) return *muted;
    return file().value(mutedKey) == QLatin1String("true");
}

double PlayerPreferences::speed() {
    if (const auto speed = asked().speed) return *speed;
    bool ok = false;
    const double speed = file().value(speedKey).toDouble(&ok);
    return ok && PlaybackSpeed::nearest(speed) == speed ? speed : PlaybackSpeed::normal;
}

bool PlayerPreferences::setVolume(int volume) {
    // A volume of 130 is stored as 100.
    return store(qBound(0, volume, 100), muted(), speed());
}

bool PlayerPreferences::setMuted(bool muted) {
    return store(volume(), muted, speed());
}

bool PlayerPreferences::setSpeed(double speed) {
    return store(volume(), muted(), PlaybackSpeed::nearest(speed));
}
