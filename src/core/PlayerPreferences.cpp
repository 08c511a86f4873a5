/*
 * Reads and writes two values through a QSettings object that is opened afresh for each call and
 * destroyed at the end of the statement, which is when a new value is flushed to the store.
 */
#include "PlayerPreferences.h"

#include <QSettings>
#include <memory>

namespace {
const QString volumeKey = QStringLiteral("volume");
const QString mutedKey = QStringLiteral("muted");

std::unique_ptr<QSettings> open() {
    return PlayerPreferences::storePath.isEmpty()
               ? std::make_unique<QSettings>(QStringLiteral("tangliguo"), QStringLiteral("player"))
               : std::make_unique<QSettings>(PlayerPreferences::storePath, QSettings::IniFormat);
}
}  // namespace

int PlayerPreferences::volume() {
    bool ok = false;
    const int volume = open()->value(volumeKey, defaultVolume).toInt(&ok);
    // Reading does not clamp: a stored 130 or -5 gives 100, and so does text that is no number.
    return ok && volume >= 0 && volume <= 100 ? volume : defaultVolume;
}

bool PlayerPreferences::muted() {
    return open()->value(mutedKey, false).toBool();
}

void PlayerPreferences::setVolume(int volume) {
    open()->setValue(volumeKey, qBound(0, volume, 100));
}

void PlayerPreferences::setMuted(bool muted) {
    open()->setValue(mutedKey, muted);
}
