#pragma once

#include <cstdint>
#include <string>

#include "HttpTypes.h"

class Database;
class Router;

// Agreement pages, the pay page, and the files of the data folder (pictures, uploads) by their
// registered address: a request's path is looked up, never turned into a file path.
class StaticPages {
public:
    StaticPages(Database& database, std::string dataDir);

    void addRoutes(Router& router);

    static std::string payPage(const std::string& subject, int64_t priceCents, int status,
                               const std::string& merchantOrderId, const std::string& payToken);
    static std::string payResult(const std::string& message);

private:
    Response file(const Request& request);

    Database& database_;
    std::string dataDir_;
};
