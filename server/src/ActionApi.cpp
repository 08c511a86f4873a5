/*
 * Records what viewers do with dramas (favourites, reports, watch progress, tracking data) and
 * lists favourites and history back page by page. Requests enter through addRoutes, which
 * authenticates the user-bound ones and hands the id to the handler; tracking alone also accepts
 * callers who are not signed in. The views table links several handlers: view writes the latest
 * episode per user and drama, history lists it, and collections looks up the resume position
 * there. Clearing the history therefore also takes the positions out of the favourites list.
 */
#include "ActionApi.h"

#include "AuthService.h"
#include "CatalogueApi.h"
#include "Database.h"
#include "ErrorCodes.h"
#include "Router.h"
#include "TimeUtil.h"
#include "Transaction.h"

namespace {

constexpr int64_t dayMs = 24 * 3600 * 1000;
// In bytes, applied to the title and the content of a report separately.
constexpr size_t maxTextLength = 2000;

std::optional<int64_t> integerField(const Json& body, const char* key) {
    auto found = body.find(key);
    // A missing key and a value of the wrong type look the same to the caller: both give an empty
    // result.
    if (found == body.end() || !found->is_number_integer()) return std::nullopt;
    return found->get<int64_t>();
}

std::optional<std::string> optionalText(const Json& body, const char* key) {
    auto found = body.find(key);
    // Other types count as absent rather than as an error, so a numeric title does not get the
    // request refused.
    if (found == body.end() || !found->is_string()) return std::nullopt;
    return found->get<std::string>();
}

bool dramaExists(Database& database, int64_t dramaId) {
    auto drama = database.prepare("SELECT 1 FROM dramas WHERE id = ?");
    drama.bind(dramaId);
    return drama.step();
}

}  // namespace

ActionApi::ActionApi(Database& database, AuthService& auth, std::string baseUrl)
    : database_(database), auth_(auth), baseUrl_(std::move(baseUrl)) {}

void ActionApi::addRoutes(Router& router) {
    // Turns a member function into a route callback that authenticates first and answers
    // unauthorized without calling the handler. The inner lambda copies the member pointer, since
    // it lives on in the router after addRoutes has returned.
    const auto signedIn = [this](Response (ActionApi::*handler)(int64_t, const Request&)) {
        return [this, handler](const Request& request) {
            const auto userId = auth_.authenticate(request);
            return userId ? (this->*handler)(*userId, request) : Reply::unauthorized();
        };
    };
    router.post("/app-api/business/action/collect/submit", signedIn(&ActionApi::collect));
    router.post("/app-api/business/action/tipoff/submit", signedIn(&ActionApi::tipoff));
    router.post("/app-api/business/action/view/submit", signedIn(&ActionApi::view));
    router.get("/app-api/business/action/view/getPlayletList", signedIn(&ActionApi::history));
    router.get("/app-api/business/action/collect/getPlayletList", signedIn(&ActionApi::collections));
    // The two clear handlers take no request, so they do not fit the pointer type of signedIn and
    // are wrapped by hand.
    router.post("/app-api/business/action/view/delUserAll", [this](const Request& request) {
        const auto userId = auth_.authenticate(request);
        return userId ? clearHistory(*userId) : Reply::unauthorized();
    });
    router.post("/app-api/business/action/collect/delUserAll", [this](const Request& request) {
        const auto userId = auth_.authenticate(request);
        return userId ? clearCollections(*userId) : Reply::unauthorized();
    });
    router.post("/app-api/report/data/tracking-single",
                [this](const Request& request) { return tracking(request); });
}

// Works as a toggle: the first call for a drama adds it to the favourites, the next one removes
// it.
Response ActionApi::collect(int64_t userId, const Request& request) {
    const auto body = Reply::jsonObject(request.body);
    const auto dramaId = body ? integerField(*body, "targetId") : std::nullopt;
    // The order matters: without a valid body dramaId is empty, and the test stops before body is
    // dereferenced. An absent targetType compares unequal to 1 and is refused as well.
    if (!dramaId || integerField(*body, "targetType") != 1) return Reply::badRequest();
    if (!dramaExists(database_, *dramaId))
        return Reply::error(ErrorCode::dramaNotFound, "短剧不存在或已下架");
    // The delete doubles as the test for an existing favourite, and the transaction keeps it
    // together with the insert that may follow.
    Transaction transaction(database_);
    database_.prepare("DELETE FROM collects WHERE user_id = ? AND drama_id = ?")
        .bind(userId)
        .bind(*dramaId)
        .run();
    // Has to be read right after the delete, before another statement changes the count: 1 means
    // the favourite was there and is now gone, 0 means it has to be added.
    const bool removed = database_.changes() == 1;
    if (!removed) {
        database_.prepare("INSERT INTO collects(user_id, drama_id, create_time) VALUES(?, ?, ?)")
            .bind(userId)
            .bind(*dramaId)
            .bind(TimeUtil::nowMs())
            .run();
    }
    transaction.commit();
    return Reply::ok(removed ? "取消收藏" : "收藏成功");
}

Response ActionApi::tipoff(int64_t userId, const Request& request) {
    const auto body = Reply::jsonObject(request.body);
    const auto targetId = body ? integerField(*body, "targetId") : std::nullopt;
    const auto targetType = body ? integerField(*body, "targetType") : std::nullopt;
    if (!targetId || !targetType) return Reply::badRequest();
    const auto title = optionalText(*body, "title");
    const auto content = optionalText(*body, "content");
    // An absent title or content passes; 2000 bytes are accepted, 2001 are not.
    if ((title && title->size() > maxTextLength) || (content && content->size() > maxTextLength)) {
        return Reply::error(ErrorCode::badRequest, "举报内容过长");
    }
    database_
        .prepare(
            "INSERT INTO tipoffs(user_id, target_id, target_type, title, content, create_time) VALUES(?, ?, "
            "?, ?, ?, ?)")
        .bind(userId)
        .bind(*targetId)
        .bind(*targetType)
        .bind(title)
        .bind(content)
        .bind(TimeUtil::nowMs())
        .run();
    return Reply::ok("举报成功");
}

// Keeps one row per user and drama, so watching another episode of the same drama moves the row on
// instead of adding one.
Response ActionApi::view(int64_t userId, const Request& request) {
    const auto body = Reply::jsonObject(request.body);
    const auto dramaId = body ? integerField(*body, "targetId") : std::nullopt;
    const auto episodeId = body ? integerField(*body, "subTargetId") : std::nullopt;
    if (!dramaId || !episodeId) return Reply::badRequest();
    {
        // Looks for the pair, so an episode that exists but belongs to another drama is refused
        // too.
        auto episode = database_.prepare("SELECT 1 FROM episodes WHERE id = ? AND drama_id = ?");
        episode.bind(*episodeId).bind(*dramaId);
        if (!episode.step()) return Reply::error(ErrorCode::dramaNotFound, "剧集不存在");
    }
    // The user id is bound twice, for the row and for the subquery on the user's newest view. If
    // that view is at 1000 and the clock also says 1000, the new time is 1001; if the clock says
    // 5000, it is 5000. Without earlier views COALESCE gives 0 and the clock wins.
    database_
        .prepare(
            // Views within the same millisecond still keep their order: a view is never older than the last.
            "INSERT INTO views(user_id, drama_id, episode_id, update_time) VALUES(?, ?, ?, "
            "MAX(?, COALESCE((SELECT MAX(update_time) + 1 FROM views WHERE user_id = ?), 0))) "
            "ON CONFLICT(user_id, drama_id) DO UPDATE SET episode_id = excluded.episode_id, "
            "update_time = excluded.update_time")
        .bind(userId)
        .bind(*dramaId)
        .bind(*episodeId)
        .bind(TimeUtil::nowMs())
        .bind(userId)
        .run();
    return Reply::ok("记录成功");
}

Response ActionApi::history(int64_t userId, const Request& request) {
    const auto page = request.intParam("page", 1, 1, 100000);
    const auto size = request.intParam("size", 18, 1, 50);
    const auto start = TimeUtil::parseDate(request.param("startDate"));
    const auto end = TimeUtil::parseDate(request.param("endDate"));
    // A date that does not parse is refused together with bad paging values, before the optionals
    // are dereferenced below.
    if (!page || !size || !start || !end) return Reply::error(ErrorCode::badRequest, "日期或分页参数不正确");
    // The range includes its start and excludes its end, so equal start and end dates cover that
    // one day. Page 3 at size 18 skips (3 - 1) * 18 = 36 rows. The inner joins leave out a view
    // whose drama or episode no longer exists.
    auto rows =
        database_.prepare(std::string("SELECT ") + CatalogueApi::dramaColumns +
                          ", e.id, e.sort_id, e.video_key FROM views v JOIN dramas d ON d.id = v.drama_id "
                          "JOIN episodes e ON e.id = v.episode_id "
                          "WHERE v.user_id = ? AND v.update_time >= ? AND v.update_time < ? "
                          "ORDER BY v.update_time DESC LIMIT ? OFFSET ?");
    // The end date counts as a whole day.
    rows.bind(userId).bind(*start).bind(*end + dayMs).bind(*size).bind((*page - 1) * *size);
    Json list = Json::array();
    while (rows.step()) {
        Json item = CatalogueApi::contentInfo(rows, baseUrl_);
        // The episode columns follow dramaColumns, which must therefore stay seven columns long (0
        // to 6) for 7, 8 and 9 to be right here and in collections.
        item["positionInfo"] = {{"id", rows.integer(7)}, {"sortId", rows.integer(8)}, {"key", rows.text(9)}};
        list.push_back(item);
    }
    return Reply::ok(list);
}

Response ActionApi::collections(int64_t userId, const Request& request) {
    const auto page = request.intParam("page", 1, 1, 100000);
    const auto size = request.intParam("size", 18, 1, 50);
    if (!page || !size) return Reply::badRequest();
    // The left joins keep favourites that the user has not watched. As views has one row per user
    // and drama, they do not duplicate a favourite either. The drama id breaks ties between equal
    // creation times, so that pages do not overlap.
    auto rows =
        database_.prepare(std::string("SELECT ") + CatalogueApi::dramaColumns +
                          ", e.id, e.sort_id, e.video_key FROM collects c JOIN dramas d ON d.id = c.drama_id "
                          "LEFT JOIN views v ON v.user_id = c.user_id AND v.drama_id = c.drama_id "
                          "LEFT JOIN episodes e ON e.id = v.episode_id "
                          "WHERE c.user_id = ? ORDER BY c.create_time DESC, d.id LIMIT ? OFFSET ?");
    rows.bind(userId).bind(*size).bind((*page - 1) * *size);
    Json list = Json::array();
    while (rows.step()) {
        Json item = CatalogueApi::contentInfo(rows, baseUrl_);
        // Column 7 is the episode id, NULL when there is no view to resume from; positionInfo is
        // then left out altogether.
        if (!rows.isNull(7)) {
            item["positionInfo"] = {
                {"id", rows.integer(7)}, {"sortId", rows.integer(8)}, {"key", rows.text(9)}};
        }
        list.push_back(item);
    }
    return Reply::ok(list);
}

Response ActionApi::clearHistory(int64_t userId) {
    database_.prepare("DELETE FROM views WHERE user_id = ?").bind(userId).run();
    return Reply::ok(true);
}

Response ActionApi::clearCollections(int64_t userId) {
    // Watch history stays: it lives in views, which this does not touch.
    database_.prepare("DELETE FROM collects WHERE user_id = ?").bind(userId).run();
    return Reply::ok(true);
}

Response ActionApi::tracking(const Request& request) {
    // Cheapest checks first: size, then rate, then parsing. The limiter goes by address, as there
    // may be no user to count against.
    if (request.body.size() > maxTrackingBytes) return Reply::error(ErrorCode::badRequest, "上报数据过大");
    if (!limiter_.allow(request.remoteAddress, maxTrackingPerMinute, 60 * 1000)) {
        return Reply::error(ErrorCode::tooManyRequests, "上报过于频繁");
    }
    const auto body = Reply::jsonObject(request.body);
    if (!body) return Reply::badRequest();
    // Reports come before sign-in too and are stored as sent; they belong to a user only when a valid token
    // says so, never by the user id in the body.
    const auto userId = auth_.authenticate(request);
    // Insert and trimming commit together. The cut is taken from the id just inserted: with a
    // limit of 100 and a new id of 1000, ids up to 900 go and 901 to 1000 stay. While the id is
    // still below the limit the bound is negative and nothing is deleted.
    Transaction transaction(database_);
    // A type or name that is missing or of the wrong kind is stored empty, while the raw body
    // keeps what was sent. The user id goes in as text, the form AccountApi::deleteUser matches
    // on.
    database_.prepare("INSERT INTO tracking(user_id, type, name, body, received) VALUES(?, ?, ?, ?, ?)")
        .bind(userId ? std::optional(std::to_string(*userId)) : std::nullopt)
        .bind(integerField(*body, "type"))
        .bind(optionalText(*body, "name"))
        .bind(request.body)
        .bind(TimeUtil::nowMs())
        .run();
    // The oldest reports make room for the newest.
    database_.prepare("DELETE FROM tracking WHERE id <= ?")
        .bind(database_.lastInsertId() - maxTrackingRows)
        .run();
    transaction.commit();
    return Reply::ok(true);
}
