#pragma once

#include <QString>
#include <optional>

// Links that open an episode of a drama at a second: "tangliguo://drama/<dramaKey>?episode=N&t=SECONDS", the
// episode and the second optional. Reading one never trusts it: every part is checked, and what is wrong is
// said in the user's words.
class DeepLink {
public:
    static constexpr qsizetype maxLength = 2048;
    static constexpr qsizetype maxKeyLength = 128;
    static constexpr int maxEpisode = 100000;
    // Episodes are minutes long; a day is far beyond any.
    static constexpr qint64 maxSeconds = 24 * 60 * 60;

    struct Target {
        QString dramaKey;
        int episode = 1;
        qint64 seconds = 0;
    };
    // Either a target, or the toast that says why the link opens nothing.
    struct Parsed {
        std::optional<Target> target;
        QString problem;
    };

    static Parsed parse(const QString& text);
    // The link of an episode (1-based) at a second.
    static QString make(const QString& dramaKey, int episode, qint64 seconds);

    static QString tooLongText() { return QStringLiteral("链接太长，无法打开"); }
    static QString malformedText() { return QStringLiteral("链接格式不对，无法打开"); }
    static QString foreignText() { return QStringLiteral("这不是糖栗果视频的链接"); }
    static QString noDramaText() { return QStringLiteral("链接里没有指明短剧"); }
    static QString badEpisodeText() { return QStringLiteral("链接里的集数不对"); }
    static QString badSecondsText() { return QStringLiteral("链接里的播放时间不对"); }
};
