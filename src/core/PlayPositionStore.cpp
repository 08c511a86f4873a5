/*
 * Keeps a bounded list of play positions in memory, newest first, and writes it as compact JSON
 * under one preference key. record changes the memory only and marks it dirty; save writes when
 * dirty, and the constructor has it run once more when the application quits.
 */
#include "PlayPositionStore.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLoggingCategory>

#include "PreferenceFile.h"
#include "ToastUtil.h"

Q_LOGGING_CATEGORY(lcPositions, "tangliguo.positions")

namespace {
PreferenceFile file() {
    return PreferenceFile(PlayPositionStore::storePath, QStringLiteral("positions"));
}
}  // namespace

PlayPositionStore& PlayPositionStore::instance() {
    static PlayPositionStore store;
    return store;
}

// The quit hook needs an application object that exists before the first instance() call; without
// one, saving is left to the callers.
PlayPositionStore::PlayPositionStore() {
    reload();
    // A quit in the middle of an episode keeps its second.
    if (QCoreApplication* app = QCoreApplication::instance())
        QObject::connect(app, &QCoreApplication::aboutToQuit, app,
                         [] { PlayPositionStore::instance().save(); });
}

void PlayPositionStore::reload() {
    // Records not yet saved are lost here.
    _entries.clear();
    _dirty = false;
    // Each entry is [videoId, seconds, duration]; anything else on disk is skipped.
    const QJsonArray stored = QJsonDocument::fromJson(file().value(key).toUtf8()).array();
    for (const QJsonValue& value : stored) {
        const QJsonArray entry = value.toArray();
        const qint64 videoId = entry.at(0).toInteger(0);
        const qint64 seconds = entry.at(1).toInteger(-1);
        const qint64 duration = entry.at(2).toInteger(0);
        // Missing or non-integer fields have read as 0 or -1 by now: an entry without seconds gets
        // -1 and is dropped. Of two entries for one video the first, newer one stays.
        if (entry.size() != 3 || videoId <= 0 || seconds < 0 || duration < 0 || find(videoId)) continue;
        _entries.append({videoId, seconds, duration});
        if (_entries.size() == capacity) break;
    }
}

std::optional<PlayPositionStore::Entry> PlayPositionStore::find(qint64 videoId) const {
    for (const Entry& entry : _entries)
        if (entry.videoId == videoId) return entry;
    return std::nullopt;
}

void PlayPositionStore::record(qint64 videoId, qint64 seconds, qint64 duration) {
    if (videoId <= 0 || seconds < 0) return;
    for (qsizetype i = 0; i < _entries.size(); ++i) {
        if (_entries[i].videoId != videoId) continue;
        // An unchanged entry already in front needs no write; the same values further back still
        // move to the front.
        if (i == 0 && _entries[i].seconds == seconds && _entries[i].duration == duration) return;
        _entries.removeAt(i);
        break;
    }
    _entries.prepend({videoId, seconds, qMax<qint64>(0, duration)});
    if (_entries.size() > capacity) _entries.resize(capacity);
    _dirty = true;
}

bool PlayPositionStore::save() {
    if (!_dirty) return true;
    QJsonArray stored;
    for (const Entry& entry : _entries)
        stored.append(QJsonArray{entry.videoId, entry.seconds, entry.duration});
    // A failed write leaves _dirty set, so the next save tries again even without a new record.
    _dirty = !file().write({{key, QString::fromUtf8(QJsonDocument(stored).toJson(QJsonDocument::Compact))}});
    if (_dirty && !_toldSaveFailed) {
        _toldSaveFailed = true;
        qCWarning(lcPositions) << "play positions not stored in" << file().path();
        ToastUtil::showToast(QStringLiteral("无法在本机保存观看进度"));
    }
    return !_dirty;
}
