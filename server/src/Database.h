#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "Statement.h"

struct sqlite3;

// The SQLite database file. Every thread gets its own connection (WAL mode, busy timeout) with a cache
// of prepared statements; all SQL runs through prepared statements with bound values.
class Database {
public:
    explicit Database(std::string path);

    Statement prepare(std::string_view sql);
    // Runs fixed SQL text without values (schema, transaction control).
    void execute(const std::string& sql);
    int64_t lastInsertId();
    int changes();

private:
    sqlite3* connection();

    std::string path_;
};
