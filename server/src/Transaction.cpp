#include "Transaction.h"

#include <exception>

#include "Database.h"

Transaction::Transaction(Database& database) : database_(database) {
    database_.execute("BEGIN IMMEDIATE");
}

Transaction::~Transaction() {
    if (!open_) return;
    // A failed statement may already have ended the transaction; there is nothing left to undo then.
    try {
        database_.execute("ROLLBACK");
    } catch (const std::exception&) {
    }
}

void Transaction::commit() {
    database_.execute("COMMIT");
    open_ = false;
}
