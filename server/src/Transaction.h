#pragma once

class Database;

// BEGIN IMMEDIATE ... COMMIT on the calling thread's connection; rolls back unless committed.
// Taking the write lock at the start means two writers never both read a balance and then race.
class Transaction {
public:
    explicit Transaction(Database& database);
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    ~Transaction();

    void commit();

private:
    Database& database_;
    bool open_ = true;
};
