/*
 * Keeps one of a fixed set of break intervals in memory for this run and in a small file. A new
 * choice is remembered before the write is tried, and reading looks in memory before the file, so
 * the two agree even after a failed write.
 */
#include "BreakPreferences.h"

#include <QLoggingCategory>
#include <algorithm>
#include <optional>

#include "PreferenceFile.h"
#include "ToastUtil.h"

Q_LOGGING_CATEGORY(lcBreak, "tangliguo.preferences")

namespace {
const QString minutesKey = QStringLiteral("breakMinutes");

PreferenceFile file() {
    return PreferenceFile(BreakPreferences::storePath, QStringLiteral("reminder"));
}

bool isChoice(int minutes) {
    return std::find(BreakPreferences::choices.begin(), BreakPreferences::choices.end(), minutes) !=
           BreakPreferences::choices.end();
}

// What this run chose, stored or not: the page follows it even when the disk refused it.
struct Asked {
    QString path;
    std::optional<int> minutes;
};

Asked& asked() {
    static Asked memory;
    const QString path = file().path();
    // The remembered choice belongs to one path: pointing storePath elsewhere drops it, and the
    // next read comes from the new file.
    if (memory.path != path) memory = Asked{path, std::nullopt};
    return memory;
}
}  // namespace

int BreakPreferences::minutes() {
    if (const auto minutes = asked().minutes) return *minutes;
    bool ok = false;
    const int minutes = file().value(minutesKey).toInt(&ok);
    // Text that is not a number clears ok, and 45 is a number but no choice; both give 0.
    return ok && isChoice(minutes) ? minutes : 0;
}

bool BreakPreferences::setMinutes(int minutes) {
    if (!isChoice(minutes)) return false;
    asked().minutes = minutes;
    if (file().write({{minutesKey, QString::number(minutes)}})) return true;
    static bool told = false;
    if (!told) {
        told = true;
        qCWarning(lcBreak) << "break reminder not stored in" << file().path();
        ToastUtil::showToast(QStringLiteral("无法在本机保存休息提醒设置"));
    }
    return false;
}
