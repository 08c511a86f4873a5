/*
 * Serves the browsing side of the app as JSON: home sections, channels, search, drama details and
 * play addresses. Handlers read rows through dramaColumns and turn them into list entries with
 * contentData or contentInfo, while playletInfo builds the detailed form with its episodes. No
 * route demands a login: search, details and play addresses look for a user and go on without one,
 * and AccessPolicy then decides which episodes are locked. The home sections are built once and
 * afterwards answered from a cached body guarded by a mutex.
 */
#include "CatalogueApi.h"

#include "AccessPolicy.h"
#include "AuthService.h"
#include "Database.h"
#include "ErrorCodes.h"
#include "MediaApi.h"
#include "Router.h"

namespace {

// Caps the size parameter of the paged lists, which bounds the work of one request; search runs
// several queries for each entry it returns.
constexpr int64_t maxPageSize = 50;

// Parsing is told not to throw: malformed text gives a discarded value, which is not an array, so
// the client receives an empty list instead of an error.
Json tagList(const std::string& stored) {
    Json tags = Json::parse(stored, nullptr, false);
    return tags.is_array() ? tags : Json::array();
}

// LIKE pattern matching the keyword literally, wherever it occurs.
std::string containsPattern(const std::string& keyword) {
    // The backslash matches the ESCAPE clause in searchList. The keyword 50%_a, for instance,
    // becomes %50\%\_a%, so its percent sign and underscore stand for themselves.
    std::string pattern = "%";
    for (char c : keyword) {
        if (c == '%' || c == '_' || c == '\\') pattern += '\\';
        pattern += c;
    }
    return pattern + "%";
}

// Text made up of nothing but whitespace becomes empty, which searchList answers without a query.
std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

}  // namespace

// The order is a contract: contentData and contentInfo read these columns by position, 0 to 6. A
// query may append columns, which then start at 7; adding one here shifts them.
const char* const CatalogueApi::dramaColumns =
    "d.id, d.drama_key, d.title, d.details, d.tags, d.cover, d.total_ep";

CatalogueApi::CatalogueApi(Database& database, AuthService& auth, MediaApi& media, std::string baseUrl)
    : database_(database), auth_(auth), media_(media), baseUrl_(std::move(baseUrl)) {}

// The handlers capture this, so the object must stay alive as long as the router can call them.
void CatalogueApi::addRoutes(Router& router) {
    router.get("/app-api/business/home/theater/getBannerList",
               [this](const Request&) { return bannerList(); });
    router.get("/app-api/business/home/theater/getContentList",
               [this](const Request&) { return contentList(); });
    router.get("/app-api/business/home/baseColumn/getList", [this](const Request&) { return channelList(); });
    router.get("/app-api/business/home/playlet/getListByColumn",
               [this](const Request& request) { return listByColumn(request); });
    router.get("/app-api/business/search/playlet/getSearchListV2",
               [this](const Request& request) { return searchList(request); });
    router.get("/app-api/business/search/playlet/getHotList", [this](const Request&) { return hotList(); });
    router.get("/app-api/business/play/playlet/getInfo",
               [this](const Request& request) { return playInfo(request); });
    router.get("/app-api/business/play/playlet/getPlayInfo",
               [this](const Request& request) { return playUrl(request); });
    router.get("/app-api/business/play/playlet/getLikeList",
               [this](const Request& request) { return likeList(request); });
}

// Reads by position and never steps the statement, so the caller must already be on a row. Covers
// are stored as paths and get the base URL in front.
Json CatalogueApi::contentData(const Statement& row, const std::string& baseUrl) {
    Json item;
    item["id"] = row.integer(0);
    item["unionKey"] = row.text(1);
    item["title"] = row.text(2);
    item["coverImg"] = baseUrl + row.text(5);
    item["details"] = row.text(3);
    item["tags"] = tagList(row.text(4));
    item["totalEp"] = row.integer(6);
    return item;
}

// Takes the same row layout as contentData, but its result also carries positionInfo, which is
// always null here.
Json CatalogueApi::contentInfo(const Statement& row, const std::string& baseUrl) {
    Json item;
    item["coverImg"] = baseUrl + row.text(5);
    item["details"] = row.text(3);
    item["id"] = row.integer(0);
    item["positionInfo"] = nullptr;
    item["tags"] = tagList(row.text(4));
    item["title"] = row.text(2);
    item["totalEp"] = row.integer(6);
    item["unionKey"] = row.text(1);
    return item;
}

// The banner's own id and picture follow the seven drama columns, hence positions 7 and 8.
Response CatalogueApi::bannerList() {
    auto rows = database_.prepare(
        std::string("SELECT ") + dramaColumns +
        ", b.id, b.picture FROM banners b JOIN dramas d ON d.id = b.drama_id ORDER BY b.id");
    Json list = Json::array();
    while (rows.step()) {
        Json banner;
        banner["bannerId"] = rows.integer(7);
        banner["bigImg"] = baseUrl_ + rows.text(8);
        banner["dramaInfo"] = contentData(rows, baseUrl_);
        banner["shortVideoInfo"] = Json::array();
        list.push_back(banner);
    }
    return Reply::ok(list);
}

// The lock is held through the whole build, so simultaneous first requests wait for one build
// instead of each running the queries. An empty cache string means not built yet.
Response CatalogueApi::contentList() {
    std::lock_guard lock(cacheMutex_);
    if (contentListCache_.empty()) {
        Json list = Json::array();
        auto blocks = database_.prepare("SELECT id, label, icon, style_id FROM blocks ORDER BY id");
        while (blocks.step()) {
            Json block;
            block["id"] = blocks.integer(0);
            block["label"] = blocks.text(1);
            block["icon"] = baseUrl_ + blocks.text(2);
            block["contentList"] = Json::array();
            block["styleId"] = blocks.integer(3);
            // One query per block, run while the outer statement is still on that block's row. The
            // cost is paid only while the cache is being filled.
            auto items = database_.prepare(std::string("SELECT ") + dramaColumns +
                                           " FROM block_items i JOIN dramas d ON d.id = i.drama_id "
                                           "WHERE i.block_id = ? ORDER BY i.sort");
            items.bind(blocks.integer(0));
            while (items.step()) block["contentList"].push_back(contentData(items, baseUrl_));
            list.push_back(block);
        }
        // The finished response text is kept, not the JSON tree, so later requests just copy a
        // string.
        contentListCache_ = Reply::ok(list).body;
    }
    Response response;
    response.body = contentListCache_;
    return response;
}

Response CatalogueApi::channelList() {
    auto rows = database_.prepare("SELECT id, name FROM channels ORDER BY sort");
    Json list = Json::array();
    while (rows.step()) {
        Json menu;
        menu["columnId"] = rows.integer(0);
        menu["name"] = rows.text(1);
        list.push_back(menu);
    }
    return Reply::ok(list);
}

// A parameter that intParam rejects ends in a bad request before the database is asked.
Response CatalogueApi::listByColumn(const Request& request) {
    const auto column = request.intParam("columnId", 0, 0, INT64_MAX);
    const auto page = request.intParam("page", 1, 1, 100000);
    const auto size = request.intParam("size", 18, 1, maxPageSize);
    if (!column || !page || !size) return Reply::badRequest();
    // The id breaks ties between dramas of equal heat; without it their order could differ between
    // queries, and a drama could show up on two pages or on none.
    auto rows =
        database_.prepare(std::string("SELECT ") + dramaColumns +
                          " FROM dramas d WHERE d.channel_id = ? ORDER BY d.hot DESC, d.id LIMIT ? OFFSET ?");
    // Pages count from 1: page 3 with size 18 skips 36 rows.
    rows.bind(*column).bind(*size).bind((*page - 1) * *size);
    Json list = Json::array();
    while (rows.step()) list.push_back(contentData(rows, baseUrl_));
    return Reply::ok(list);
}

// An empty keyword is not an error: it gives a total of 0 and an empty list. Otherwise totalCount
// covers all matches, while the list holds just the requested page.
Response CatalogueApi::searchList(const Request& request) {
    const auto page = request.intParam("page", 1, 1, 100000);
    const auto size = request.intParam("size", 18, 1, maxPageSize);
    if (!page || !size) return Reply::badRequest();
    const std::string keyword = trimmed(request.param("keyword"));
    Json data;
    data["totalCount"] = 0;
    data["list"] = Json::array();
    if (keyword.empty()) return Reply::ok(data);

    const std::string pattern = containsPattern(keyword);
    // The count and the page query share this text, so both select the same dramas. The numbered
    // ?1 lets one bound pattern serve all three comparisons, and json_each tests each tag by
    // itself, so a match can't run across two tags.
    const char* const matches =
        " FROM dramas d WHERE d.title LIKE ?1 ESCAPE '\\' OR d.details LIKE ?1 ESCAPE '\\' "
        "OR EXISTS (SELECT 1 FROM json_each(d.tags) t WHERE t.value LIKE ?1 ESCAPE '\\')";
    auto count = database_.prepare(std::string("SELECT COUNT(*)") + matches);
    count.bind(pattern);
    count.step();
    data["totalCount"] = count.integer(0);

    // Resolved once ahead of the loop, since every result needs the same user for its lock and
    // favourite state.
    const auto userId = auth_.authenticate(request);
    auto rows = database_.prepare(std::string("SELECT d.id") + matches +
                                  " ORDER BY d.hot DESC, d.id LIMIT ?2 OFFSET ?3");
    rows.bind(pattern).bind(*size).bind((*page - 1) * *size);
    while (rows.step()) data["list"].push_back(playletInfo(rows.integer(0), userId));
    return Reply::ok(data);
}

// Uses contentInfo, not contentData, so these entries have the shape of favourites and history.
Response CatalogueApi::hotList() {
    auto rows = database_.prepare(std::string("SELECT ") + dramaColumns +
                                  " FROM dramas d ORDER BY d.hot DESC LIMIT 12");
    Json list = Json::array();
    while (rows.step()) list.push_back(contentInfo(rows, baseUrl_));
    return Reply::ok(list);
}

// An unknown or absent key ends in dramaNotFound. A caller without a valid token still gets the
// details, with isCollect false.
Response CatalogueApi::playInfo(const Request& request) {
    auto drama = database_.prepare("SELECT id FROM dramas WHERE drama_key = ?");
    drama.bind(request.param("dramaKey"));
    if (!drama.step()) return Reply::error(ErrorCode::dramaNotFound, "短剧不存在或已下架");
    return Reply::ok(playletInfo(drama.integer(0), auth_.authenticate(request)));
}

// Expects the id of an existing drama; both callers take it from a row they have just read. An
// absent userId skips the favourite lookup and is passed on to AccessPolicy as it is.
Json CatalogueApi::playletInfo(int64_t dramaId, std::optional<int64_t> userId) {
    auto drama = database_.prepare(
        "SELECT drama_key, title, details, tags, cover, total_ep, free_ep, charge_mode, episode_price, "
        "drama_price, "
        "like_count, share_count, (SELECT COUNT(*) FROM collects c WHERE c.drama_id = dramas.id) "
        "FROM dramas WHERE id = ?");
    // This statement stays on its single row until the end of the method, because the episode loop
    // and the closing block still read from it.
    drama.bind(dramaId);
    drama.step();
    const int chargeMode = static_cast<int>(drama.integer(7));
    // Built once per drama and then asked about each episode, with the drama's free_ep as the free
    // limit.
    const AccessPolicy access(database_, userId, dramaId, static_cast<int>(drama.integer(6)));
    bool collected = false;
    if (userId) {
        auto collect = database_.prepare("SELECT 1 FROM collects WHERE user_id = ? AND drama_id = ?");
        collect.bind(*userId).bind(dramaId);
        collected = collect.step();
    }
    // Mode 2 charges drama_price, mode 1 episode_price, and any other mode shows 0. With an
    // episode_price of 5 and a drama_price of 90, mode 2 puts 90 on every episode.
    const int64_t price = chargeMode == 2 ? drama.integer(9) : chargeMode == 1 ? drama.integer(8) : 0;

    Json videos = Json::array();
    int locked = 0;
    auto episodes = database_.prepare(
        "SELECT id, video_key, sort_id, create_time FROM episodes WHERE drama_id = ? ORDER BY sort_id");
    episodes.bind(dramaId);
    while (episodes.step()) {
        const bool isLock = access.isLocked(episodes.integer(0), static_cast<int>(episodes.integer(2)));
        // Adds up the locked episodes for leaveLockEp below, so the total always agrees with the
        // isLock flags in the same answer.
        locked += isLock ? 1 : 0;
        Json video;
        video["videoId"] = episodes.integer(0);
        video["videoKey"] = episodes.text(1);
        video["sortId"] = episodes.integer(2);
        video["isLock"] = isLock;
        video["priceInfo"] = {{"price", price}, {"priceUnit", 1}, {"isLock", isLock}};
        // These counts belong to the drama, so they repeat unchanged in every episode.
        video["actionInfo"] = {{"likeCount", drama.integer(10)},
                               {"collectCount", drama.integer(12)},
                               {"shareCount", drama.integer(11)},
                               {"isLike", false},
                               {"isCollect", collected}};
        video["createTime"] = episodes.integer(3);
        videos.push_back(video);
    }

    Json info;
    info["dramaId"] = dramaId;
    info["dramaKey"] = drama.text(0);
    info["title"] = drama.text(1);
    info["details"] = drama.text(2);
    info["tags"] = tagList(drama.text(3));
    info["coverImg"] = baseUrl_ + drama.text(4);
    info["totalEp"] = drama.integer(5);
    info["leaveLockEp"] = locked;
    info["chargeMode"] = chargeMode;
    info["isCollect"] = collected;
    info["videos"] = videos;
    return info;
}

// Finds the episode by its key, checks access, and only then asks MediaApi for an address.
Response CatalogueApi::playUrl(const Request& request) {
    int64_t episodeId = 0;
    int sortId = 0;
    std::string mediaKey;
    int64_t dramaId = 0;
    std::string title;
    int freeEpisodes = 0;
    {
        // Values are copied out so that the statement is gone by the time the access check and the
        // media call run.
        auto episode = database_.prepare(
            "SELECT e.id, e.sort_id, e.media_key, d.id, d.title, d.free_ep FROM episodes e "
            "JOIN dramas d ON d.id = e.drama_id WHERE e.video_key = ?");
        episode.bind(request.param("videoKey"));
        if (!episode.step()) return Reply::error(ErrorCode::dramaNotFound, "剧集不存在");
        episodeId = episode.integer(0);
        sortId = static_cast<int>(episode.integer(1));
        mediaKey = episode.text(2);
        dramaId = episode.integer(3);
        title = episode.text(4);
        freeEpisodes = static_cast<int>(episode.integer(5));
    }
    const auto userId = auth_.authenticate(request);
    const AccessPolicy access(database_, userId, dramaId, freeEpisodes);
    // Must stay ahead of the playUrl call below, because whatever address that returns goes
    // straight to the client.
    if (access.isLocked(episodeId, sortId))
        return Reply::error(ErrorCode::episodeLocked, "该集尚未解锁，请先解锁");

    // A viewer who isn't signed in is passed as user 0. No address back means the episode exists
    // and is unlocked but can't be played now, so the answer is an internal error, not
    // dramaNotFound.
    const auto url = media_.playUrl(episodeId, mediaKey, title, sortId, static_cast<int>(dramaId) * 47,
                                    userId.value_or(0));
    if (!url) return Reply::error(ErrorCode::internal, "视频暂时无法播放，请稍后再试");
    return Reply::ok(Json{{"playUrl", *url}});
}

// The order is drawn anew for each request, so two calls may return overlapping dramas; that is
// why there is no page parameter.
Response CatalogueApi::likeList(const Request& request) {
    const auto size = request.intParam("size", 6, 1, maxPageSize);
    if (!size) return Reply::badRequest();
    auto rows =
        database_.prepare(std::string("SELECT ") + dramaColumns + " FROM dramas d ORDER BY random() LIMIT ?");
    rows.bind(*size);
    Json list = Json::array();
    while (rows.step()) list.push_back(contentData(rows, baseUrl_));
    return Reply::ok(list);
}
