/*
 * Builds the content object for each event and hands it, with the event's name and number, to the
 * shared sender. Callers get no result back, so a failed report shows up only in the sender's
 * debug log.
 */
#include "MarkUtils.h"

#include "MarkCacheFileUtils.h"

namespace {

// Keeps the key in the content with a null value, so a missing id stays distinct from 0 and a
// missing name from an empty one.
template <class T>
OrderedJson orNull(const std::optional<T>& value) {
    return value ? OrderedJson(*value) : OrderedJson();
}

// The task starts running inside this call, so the record is built, with its time, before send
// returns; only the wait for the answer happens later. The name is read as Latin-1.
void send(const char* name, int type, OrderedJson content) {
    // Fire and forget: the report runs on by itself.
    MarkCacheFileUtils::instance().addMark(QString::fromLatin1(name), type, std::move(content));
}

}  // namespace

void MarkUtils::selfAppStartLog() {
    // The event has no fields of its own, so its content is an empty object.
    send("APPLICATION_START", 17, OrderedJson::object());
}

void MarkUtils::selfPageLog(int close, const QString& from, qint64 liveTime, const QString& pageId,
                            const QString& pageName) {
    // The duration goes out as decimal text, 1500 as "1500", while close stays a number.
    send("PAGE", 1,
         OrderedJson::object({{"close", close},
                              {"from", from},
                              {"liveTime", QString::number(liveTime)},
                              {"pageId", pageId},
                              {"pageName", pageName}}));
}

void MarkUtils::selfVideoClickLog(std::optional<qint64> dramaId, std::optional<QString> dramaName,
                                  std::optional<qint64> videoId, std::optional<QString> videoName) {
    send("CLICK", 10,
         OrderedJson::object({{"dramaId", orNull(dramaId)},
                              {"dramaName", orNull(dramaName)},
                              {"videoId", orNull(videoId)},
                              {"videoName", orNull(videoName)}}));
}

void MarkUtils::selfPlayLog(std::optional<qint64> dramaId, std::optional<QString> dramaName, qint64 playTime,
                            std::optional<qint64> videoId, std::optional<QString> videoName) {
    // The play time is sent as text too, though the ids beside it stay numbers.
    send("PLAY", 11,
         OrderedJson::object({{"dramaId", orNull(dramaId)},
                              {"dramaName", orNull(dramaName)},
                              {"videoId", orNull(videoId)},
                              {"videoName", orNull(videoName)},
                              {"playTime", QString::number(playTime)}}));
}

void MarkUtils::selfPlayEndLog(std::optional<qint64> dramaId) {
    // A missing id does not hold the report back; it is sent with a null dramaId.
    send("PLAY_COMPLETE", 12, OrderedJson::object({{"dramaId", orNull(dramaId)}}));
}
