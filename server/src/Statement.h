#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3_stmt;

// One prepared statement in use: values are bound in order, rows are read by column index.
// Resets the statement when it goes out of scope so the connection's cache can hand it out again.
class Statement {
public:
    Statement(sqlite3_stmt* statement, bool* busy);
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement();

    Statement& bind(int64_t value);
    Statement& bind(std::string_view value);
    Statement& bind(const char* value) { return bind(std::string_view(value)); }
    Statement& bind(const std::string& value) { return bind(std::string_view(value)); }
    Statement& bind(std::nullptr_t);
    Statement& bind(const std::optional<int64_t>& value);
    Statement& bind(const std::optional<std::string>& value);

    // True while a row is ready; false once the statement is done.
    bool step();
    // Runs a statement that returns no rows.
    void run();

    int64_t integer(int column) const;
    std::string text(int column) const;
    bool isNull(int column) const;
    std::optional<int64_t> optionalInteger(int column) const;
    std::optional<std::string> optionalText(int column) const;

private:
    sqlite3_stmt* statement_;
    bool* busy_;  // the cache's in-use mark; nullptr for a statement that this object owns
    int nextIndex_ = 1;
};
