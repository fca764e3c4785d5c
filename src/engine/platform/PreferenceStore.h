#pragma once
// PreferenceStore: the run's only persistent state, a map from text keys to a
// text or an integer, kept in one SQLite file.
//
// Durability: every set is on disk (WAL, synchronous=FULL) when it returns true.
// Sets made inside a Transaction are on disk when the outermost scope ends,
// all of them or none.
//
// Faults: SQLite errors are logged and reported through return values; nothing
// throws. Only a file that is not a readable store of ours (not a database,
// damaged pages, another schema) is moved aside (kept, never deleted) and a fresh
// store started in its place. A file that fails for a passing reason (a full
// device, an I/O error, a lock held by another program, a read-only file) stays
// where it is: it is opened read-only when it can be read at all, and a store
// that cannot save says why (saveProblem). A write that fails is tried once more,
// then counted and described (failedWrites, lastWriteFailure); the next write tries again.
//
// Main thread only. Keys are data: they only ever reach SQLite as bound parameters.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace eng {

class PreferenceStore {
public:
    class Transaction;

    // The store file in `dataDir` (--data-dir) or, when `dataDir` is empty, in the
    // user's preference folder (eng::preferenceFolder(); SDL's backend names
    // SDL_GetPrefPath("Bowhold", "Bowhold")). Empty when there is none (logged).
    [[nodiscard]] static std::filesystem::path defaultPath(const std::filesystem::path& dataDir = {});
    // Opens the store at `file`, creating it and its folder when missing. A file
    // that is no SQLite database, fails PRAGMA quick_check or holds another schema
    // is renamed to "<file>.corrupt-YYYYMMDD-HHMMSS" (with its -wal and -shm) and a
    // fresh store is created. A write-ahead log with damaged frames is first copied
    // to "<file>.damaged-wal-YYYYMMDD-HHMMSS", since opening discards those frames.
    // A file that fails for a passing reason is left in place and opened read-only
    // when it can be read (readOnly(), saveProblem()). nullptr (logged, and `why`
    // set when given) when no store can be used there: no folder, a lock held by
    // another process, a file that cannot be read.
    [[nodiscard]] static std::unique_ptr<PreferenceStore> open(const std::filesystem::path& file,
                                                               std::string* why = nullptr);
    // A store that lives in memory only: nothing survives the process.
    [[nodiscard]] static std::unique_ptr<PreferenceStore> openInMemory();

    // The process-wide store the game reads and writes. When none has been set it
    // opens defaultPath() on first use (in memory, with an error line, if that fails).
    [[nodiscard]] static PreferenceStore& current();
    // Makes `store` the current one and returns the store it replaces (nullptr
    // clears it). Not while a transaction of the current store is open.
    static std::unique_ptr<PreferenceStore> setCurrent(std::unique_ptr<PreferenceStore> store);

    ~PreferenceStore();
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    // What a key holds. `unreadable` means the read itself failed (logged): the key
    // may well hold a value, so a caller must not treat it as absent and overwrite it.
    struct Entry {
        enum class Kind { absent, text, integer, unreadable };
        Kind kind = Kind::absent;
        std::string text;          // when kind == text
        std::int64_t integer = 0;  // when kind == integer
    };
    [[nodiscard]] Entry get(std::string_view key) const;

    // The text under `key`; nullopt when the key is absent, holds an integer, or
    // the read failed (logged).
    [[nodiscard]] std::optional<std::string> getText(std::string_view key) const;
    // Stores `value` under `key`, replacing any text or integer; true once durable.
    bool setText(std::string_view key, std::string_view value);
    // The integer under `key`; nullopt when absent, holding a text, or the read failed.
    [[nodiscard]] std::optional<std::int64_t> getInt(std::string_view key) const;
    // Stores `value` under `key`, replacing any text or integer; true once durable.
    bool setInt(std::string_view key, std::int64_t value);
    // Whether `key` holds a value (false when the read failed).
    [[nodiscard]] bool hasKey(std::string_view key) const;
    // Removes `key`; true when it is gone (also when it was never there).
    bool deleteKey(std::string_view key);
    // Removes every key; true when the store is empty.
    bool deleteAll();
    // Every key, in byte order; empty when the read failed.
    [[nodiscard]] std::vector<std::string> keys() const;

    // Opens a transaction scope: the sets made while it lives are committed when it
    // ends (or at commit()), all together. A scope opened inside another joins it:
    // its end hands its sets to the outer scope, and only the outermost scope makes
    // them durable. A set that fails inside a scope fails every commit after it, so
    // the transaction is kept whole or not at all. Scopes end in reverse order of
    // opening, before the store is destroyed.
    [[nodiscard]] Transaction transaction();
    // Runs `writes` (a few sets) in one transaction scope and commits it; when the
    // commit fails, runs them once more in a new one, and only a second failure
    // counts as a failed write. Inside an open scope it joins that one, once.
    // True when committed. An exception from `writes` rolls back and leaves.
    bool transact(const std::function<void()>& writes);

    // The file this store lives in (empty for a store in memory).
    [[nodiscard]] const std::filesystem::path& path() const { return path_; }

    // Opened read-only: every write is refused (and counted as failed).
    [[nodiscard]] bool readOnly() const { return readOnly_; }
    // Why this store cannot save at all, in words for the player ("the save file is
    // read-only"); empty when it can.
    [[nodiscard]] const std::string& saveProblem() const { return saveProblem_; }
    // Writes and commits that failed (after their second try) since the store opened.
    [[nodiscard]] std::uint64_t failedWrites() const { return failedWrites_; }
    // What the last failed write met, in words for the player ("the device is
    // full"); empty while none failed.
    [[nodiscard]] const std::string& lastWriteFailure() const { return lastWriteFailure_; }
    // Whether the most recent write or commit failed (a later success clears it).
    [[nodiscard]] bool lastWriteFailed() const { return lastWriteFailed_; }
    // Counts a write that a caller refused to make on this store's behalf (to keep
    // stored data that could not be read from being replaced), as failed writes are.
    void noteRefusedWrite(const std::string& why);

private:
    PreferenceStore(sqlite3* db, std::filesystem::path path);
    bool prepareStatements();
    bool runStep(sqlite3_stmt* stmt, const char* what) const;
    // Runs a write statement; outside a transaction a failure is tried once more.
    bool runWrite(sqlite3_stmt* stmt, const char* what);
    bool exec(const char* sql, const char* what);
    [[nodiscard]] bool writable(const char* what);
    bool noteWrite(bool ok);
    void noteFailure(int code);
    void countFailure(const std::string& why);

    sqlite3* db_ = nullptr;
    std::filesystem::path path_;
    sqlite3_stmt* getStmt_ = nullptr;
    sqlite3_stmt* setTextStmt_ = nullptr;
    sqlite3_stmt* setIntStmt_ = nullptr;
    sqlite3_stmt* deleteStmt_ = nullptr;
    sqlite3_stmt* deleteAllStmt_ = nullptr;
    sqlite3_stmt* keysStmt_ = nullptr;
    int transactionDepth_ = 0;
    bool transactionFailed_ = false;  // a write inside the open transaction failed
    std::string transactionFailure_;   // what the first of those met
    bool firstTry_ = false;            // inside transact()'s first try: failures are not counted yet
    bool readOnly_ = false;
    std::string saveProblem_;
    std::uint64_t failedWrites_ = 0;
    std::string lastWriteFailure_;
    bool lastWriteFailed_ = false;
};

// One transaction scope (see PreferenceStore::transaction). Still open when it
// goes out of scope, it commits; if it goes out of scope because an exception is
// leaving, it rolls back instead, since the code that was making the sets did not
// finish them.
class PreferenceStore::Transaction {
public:
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    // Keeps the scope's sets now (durable when this is the outermost scope) and ends
    // it; true on success. False, with everything rolled back, when the scope could
    // not be opened, was already ended, or the commit failed.
    bool commit();
    // Ends the scope and undoes every set made inside it. The outermost scope undoes
    // the whole transaction, so a rollback inside a nested scope undoes only its own.
    void rollback();
    // Whether the scope is open (opened and not yet committed or rolled back).
    [[nodiscard]] bool active() const { return active_; }

private:
    friend class PreferenceStore;
    explicit Transaction(PreferenceStore& store);

    PreferenceStore& store_;
    int level_ = 0;  // 1 for the outermost scope
    int exceptionsAtOpen_ = 0;
    bool active_ = false;
};

}  // namespace eng
