#include "PlayerPreferences.h"

#include <QLoggingCategory>
#include <QSettings>
#include <memory>

#include "ToastUtil.h"

Q_LOGGING_CATEGORY(lcPreferences, "tangliguo.preferences")

namespace {
const QString volumeKey = QStringLiteral("volume");
const QString mutedKey = QStringLiteral("muted");

std::unique_ptr<QSettings> open() {
    auto store = PlayerPreferences::storePath.isEmpty()
                     ? std::make_unique<QSettings>(QStringLiteral("tangliguo"), QStringLiteral("player"))
                     : std::make_unique<QSettings>(PlayerPreferences::storePath, QSettings::IniFormat);
    // Written beside the file and renamed over it: a crash or a full disk leaves the old file whole.
    store->setAtomicSyncRequired(true);
    return store;
}

bool write(const QString& key, const QVariant& value) {
    auto store = open();
    store->setValue(key, value);
    store->sync();
    if (store->status() == QSettings::NoError) return true;
    static bool told = false;
    if (!told) {
        told = true;
        qCWarning(lcPreferences) << "player preferences not stored:" << store->status();
        ToastUtil::showToast(QStringLiteral("无法在本机保存音量设置"));
    }
    return false;
}
}  // namespace

int PlayerPreferences::volume() {
    bool ok = false;
    const int volume = open()->value(volumeKey, defaultVolume).toInt(&ok);
    return ok && volume >= 0 && volume <= 100 ? volume : defaultVolume;
}

bool PlayerPreferences::muted() {
    return open()->value(mutedKey, false).toBool();
}

bool PlayerPreferences::setVolume(int volume) {
    return write(volumeKey, qBound(0, volume, 100));
}

bool PlayerPreferences::setMuted(bool muted) {
    return write(mutedKey, muted);
}
