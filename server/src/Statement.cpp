/*
 * Runs one prepared SQLite statement from binding to reading. The bind overloads fill parameters
 * left to right through a shared counter, step moves to the next row, and the column readers copy
 * values out of the current row. All binds come before the first step, because SQLite refuses a
 * bind on a statement that is mid-run; that refusal, like a failed step, becomes an exception.
 */
#include "Statement.h"

#include <sqlite3.h>

#include <stdexcept>

namespace {

void check(sqlite3_stmt* statement, int result) {
    if (result != SQLITE_OK) {
        throw std::runtime_error(std::string("sqlite bind: ") + sqlite3_errmsg(sqlite3_db_handle(statement)));
    }
}

}  // namespace

Statement::Statement(sqlite3_stmt* statement, bool* busy) : statement_(statement), busy_(busy) {}

Statement::~Statement() {
    if (busy_ == nullptr) {
        sqlite3_finalize(statement_);
        return;
    }
    // Reset ends the run but keeps the bound values, so they are cleared separately and the next
    // user starts with NULL parameters. The mark drops last, once the statement is ready for
    // reuse.
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
    *busy_ = false;
}

Statement& Statement::bind(int64_t value) {
    check(statement_, sqlite3_bind_int64(statement_, nextIndex_++, value));
    return *this;
}

Statement& Statement::bind(std::string_view value) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes at once, so the caller's string may end before
    // step runs.
    check(statement_, sqlite3_bind_text(statement_, nextIndex_++, value.data(),
                                        static_cast<int>(value.size()), SQLITE_TRANSIENT));
    return *this;
}

Statement& Statement::bind(std::nullptr_t) {
    check(statement_, sqlite3_bind_null(statement_, nextIndex_++));
    return *this;
}

Statement& Statement::bind(const std::optional<int64_t>& value) {
    return value ? bind(*value) : bind(nullptr);
}

Statement& Statement::bind(const std::optional<std::string>& value) {
    return value ? bind(std::string_view(*value)) : bind(nullptr);
}

bool Statement::step() {
    const int result = sqlite3_step(statement_);
    if (result == SQLITE_ROW) return true;
    if (result == SQLITE_DONE) return false;
    throw std::runtime_error(std::string("sqlite step: ") + sqlite3_errmsg(sqlite3_db_handle(statement_)));
}

void Statement::run() {
    while (step()) {
    }
}

int64_t Statement::integer(int column) const {
    // SQL NULL reads as 0 here; optionalInteger keeps the two apart.
    return sqlite3_column_int64(statement_, column);
}

std::string Statement::text(int column) const {
    const auto* bytes = sqlite3_column_text(statement_, column);
    if (bytes == nullptr) return {};
    // The length is asked for after the text, since fetching the text may convert the value and
    // change its size.
    return std::string(reinterpret_cast<const char*>(bytes),
                       static_cast<size_t>(sqlite3_column_bytes(statement_, column)));
}

bool Statement::isNull(int column) const {
    return sqlite3_column_type(statement_, column) == SQLITE_NULL;
}

std::optional<int64_t> Statement::optionalInteger(int column) const {
    if (isNull(column)) return std::nullopt;
    return integer(column);
}

std::optional<std::string> Statement::optionalText(int column) const {
    // The type is tested before the text is read, because SQLite leaves it undefined after a
    // conversion.
    if (isNull(column)) return std::nullopt;
    return text(column);
}
