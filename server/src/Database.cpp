/*
 * Gives each thread its own SQLite connection per path and lends out prepared statements from that
 * connection's cache. The methods reach it through connectionFor(), which opens and configures it
 * on first use. Because the connection belongs to the thread, lastInsertId(), changes() and the
 * steps of a transaction must run on the thread that did the write.
 */
#include "Database.h"

#include <sqlite3.h>

#include <map>
#include <memory>
#include <stdexcept>
#include <unordered_map>

namespace {

// prepare() hands out the address of busy, so an entry must not move; std::map keeps its nodes in
// place when others are added.
struct CachedStatement {
    sqlite3_stmt* statement = nullptr;
    bool busy = false;
};

struct Connection {
    sqlite3* handle = nullptr;
    // The transparent comparison lets prepare() search with a string_view without building a
    // string.
    std::map<std::string, CachedStatement, std::less<>> statements;

    ~Connection() {
        // SQLite will not close a connection that still has open statements, so they are finalized
        // first.
        for (auto& [sql, cached] : statements) sqlite3_finalize(cached.statement);
        sqlite3_close(handle);
    }
};

// Connections close when their thread ends. Two Database objects with the same path share one
// connection within a thread.
thread_local std::unordered_map<std::string, std::unique_ptr<Connection>> connections;

Connection& connectionFor(const std::string& path) {
    auto& slot = connections[path];
    if (slot) return *slot;
    // The slot is filled only after setup succeeds; if a step throws, this pointer closes the
    // handle and the next call starts over.
    auto connection = std::make_unique<Connection>();
    if (sqlite3_open_v2(path.c_str(), &connection->handle,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        throw std::runtime_error("cannot open database " + path);
    }
    // A locked database is retried for up to 10 seconds before the call fails. Foreign key checks
    // are set per connection, so they are turned on at each opening.
    sqlite3_busy_timeout(connection->handle, 10000);
    for (const char* pragma :
         {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=NORMAL", "PRAGMA foreign_keys=ON"}) {
        char* error = nullptr;
        if (sqlite3_exec(connection->handle, pragma, nullptr, nullptr, &error) != SQLITE_OK) {
            std::string message = error ? error : "unknown";
            sqlite3_free(error);
            throw std::runtime_error("sqlite pragma: " + message);
        }
    }
    slot = std::move(connection);
    return *slot;
}

sqlite3_stmt* compile(sqlite3* handle, std::string_view sql) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(handle, sql.data(), static_cast<int>(sql.size()), &statement, nullptr) !=
        SQLITE_OK) {
        throw std::runtime_error(std::string("sqlite prepare: ") + sqlite3_errmsg(handle));
    }
    return statement;
}

}  // namespace

Database::Database(std::string path) : path_(std::move(path)) {}

sqlite3* Database::connection() {
    return connectionFor(path_).handle;
}

Statement Database::prepare(std::string_view sql) {
    Connection& connection = connectionFor(path_);
    auto found = connection.statements.find(sql);
    if (found == connection.statements.end()) {
        found =
            connection.statements.emplace(std::string(sql), CachedStatement{compile(connection.handle, sql)})
                .first;
    }
    CachedStatement& cached = found->second;
    // A statement still being read (nested use of the same SQL) gets a private copy.
    if (cached.busy) return Statement(compile(connection.handle, sql), nullptr);
    cached.busy = true;
    return Statement(cached.statement, &cached.busy);
}

void Database::execute(const std::string& sql) {
    char* error = nullptr;
    if (sqlite3_exec(connection(), sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        std::string message = error ? error : "unknown";
        sqlite3_free(error);
        throw std::runtime_error("sqlite: " + message);
    }
}

int64_t Database::lastInsertId() {
    return sqlite3_last_insert_rowid(connection());
}

int Database::changes() {
    return sqlite3_changes(connection());
}
