#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

#include "Reply.h"

class AuthService;
class Database;
class MediaApi;
class Router;
class Statement;

// Home page, channels, search, drama detail, play addresses and guesses.
class CatalogueApi {
public:
    CatalogueApi(Database& database, AuthService& auth, MediaApi& media, std::string baseUrl);

    void addRoutes(Router& router);

    // Column list of the drama rows that contentData() and contentInfo() read.
    static const char* const dramaColumns;
    // A drama as listed (ContentData) and as a hot, favourite or history entry (PlayletContentInfoData);
    // the statement's row starts with dramaColumns.
    static Json contentData(const Statement& row, const std::string& baseUrl);
    static Json contentInfo(const Statement& row, const std::string& baseUrl);

private:
    Response bannerList();
    Response contentList();
    Response channelList();
    Response listByColumn(const Request& request);
    Response searchList(const Request& request);
    Response hotList();
    Response playInfo(const Request& request);
    Response playUrl(const Request& request);
    Response likeList(const Request& request);

    Json playletInfo(int64_t dramaId, std::optional<int64_t> userId);

    Database& database_;
    AuthService& auth_;
    MediaApi& media_;
    std::string baseUrl_;
    std::mutex cacheMutex_;
    std::string contentListCache_;  // the home sections never change while the server runs
};
