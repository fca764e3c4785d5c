#include "engine/platform/PreferenceStore.h"

#include <SDL.h>
#include <sqlite3.h>

#include <cstdlib>
#include <exception>
#include <system_error>
#include <utility>

#include "engine/core/Log.h"
#include "engine/platform/LocalClock.h"

namespace eng {

namespace fs = std::filesystem;

namespace {

constexpr const char* fileName = "prefs.db";
constexpr const char* createTableSql = "CREATE TABLE prefs(key TEXT PRIMARY KEY, text TEXT, int INTEGER)";
// How long a write waits for another process holding the file (a second copy of
// the game) before it fails, in milliseconds.
constexpr int busyTimeoutMs = 1000;

std::unique_ptr<PreferenceStore> currentStore;

// Resets a statement and drops its bindings when a use of it ends, however it ends.
class StatementUse {
public:
    explicit StatementUse(sqlite3_stmt* stmt) : stmt_(stmt) {}
    ~StatementUse() {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;

private:
    sqlite3_stmt* stmt_;
};

void bindKey(sqlite3_stmt* stmt, std::string_view key) {
    sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
}

// Runs a statement that answers one text row (a PRAGMA); nullopt (with `reason`) on error.
std::optional<std::string> pragmaText(sqlite3* db, const char* sql, std::string& reason) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) {
        reason = sqlite3_errmsg(db);
        return std::nullopt;
    }
    std::optional<std::string> answer;
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        answer = text ? text : "";
    } else if (rc != SQLITE_DONE) {
        reason = sqlite3_errmsg(db);
    } else {
        answer = "";
    }
    sqlite3_finalize(stmt);
    return answer;
}

// Whether the file passes PRAGMA quick_check (every row of the answer; "ok" alone is healthy).
bool quickCheck(sqlite3* db, std::string& reason) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &stmt, nullptr) != SQLITE_OK) {
        reason = sqlite3_errmsg(db);
        return false;
    }
    bool healthy = true;
    int rows = 0;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        const std::string line = text ? text : "";
        if (++rows > 1 || line != "ok") {
            if (healthy) reason = "quick_check: " + line;
            healthy = false;
        }
    }
    if (rc != SQLITE_DONE) {
        reason = sqlite3_errmsg(db);
        healthy = false;
    }
    sqlite3_finalize(stmt);
    return healthy && rows == 1;
}

enum class Schema { empty, prefs, other, unreadable };

// What the file holds: nothing yet (a new file), exactly our prefs table, or something else.
Schema readSchema(sqlite3* db, std::string& reason) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_schema", -1, &stmt, nullptr) != SQLITE_OK) {
        reason = sqlite3_errmsg(db);
        return Schema::unreadable;
    }
    const int objects = sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int(stmt, 0) : -1;
    sqlite3_finalize(stmt);
    if (objects < 0) {
        reason = sqlite3_errmsg(db);
        return Schema::unreadable;
    }
    if (objects == 0) return Schema::empty;

    // table_info rows: cid, name, type, notnull, dflt_value, pk.
    struct Column {
        const char* name;
        const char* type;
        int pk;
    };
    constexpr Column expected[] = {{"key", "TEXT", 1}, {"text", "TEXT", 0}, {"int", "INTEGER", 0}};
    if (sqlite3_prepare_v2(db, "PRAGMA table_info(prefs)", -1, &stmt, nullptr) != SQLITE_OK) {
        reason = sqlite3_errmsg(db);
        return Schema::unreadable;
    }
    std::size_t count = 0;
    bool matches = true;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
        const auto* type = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 2));
        const int pk = sqlite3_column_int(stmt, 5);
        if (count >= std::size(expected) || !name || !type ||
            sqlite3_stricmp(name, expected[count].name) != 0 ||
            sqlite3_stricmp(type, expected[count].type) != 0 || pk != expected[count].pk)
            matches = false;
        ++count;
    }
    sqlite3_finalize(stmt);
    if (matches && count == std::size(expected)) return Schema::prefs;
    reason = count == 0 ? "no prefs table" : "the prefs table has other columns";
    return Schema::other;
}

// Opens `file` and makes it ready for use, creating the table in a new file.
// nullptr with `reason` when the file is unusable; the file is then left as it
// was found (no checkpoint on close), so it can be moved aside whole. `inUse` is
// set when it failed only because another connection holds a lock on it (another
// copy of the game): that file is sound and in use, and must not be moved.
sqlite3* openChecked(const fs::path& file, std::string& reason, bool& inUse) {
    inUse = false;
    sqlite3* db = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    if (sqlite3_open_v2(file.c_str(), &db, flags, nullptr) != SQLITE_OK) {
        reason = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, busyTimeoutMs);
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

    auto unusable = [&](std::string why) -> sqlite3* {
        reason = std::move(why);
        const int code = sqlite3_errcode(db) & 0xff;
        inUse = code == SQLITE_BUSY || code == SQLITE_LOCKED;
        sqlite3_close(db);
        return nullptr;
    };
    if (sqlite3_db_readonly(db, "main") == 1) return unusable("opened read-only");
    if (!quickCheck(db, reason)) return unusable(reason);
    const Schema schema = readSchema(db, reason);
    if (schema == Schema::other || schema == Schema::unreadable) return unusable(reason);

    const auto mode = pragmaText(db, "PRAGMA journal_mode=WAL", reason);
    if (!mode) return unusable(reason);
    if (*mode != "wal") log::warn("preference store {}: journal mode is {}, not wal", file.string(), *mode);
    if (!pragmaText(db, "PRAGMA synchronous=FULL", reason)) return unusable(reason);
    if (schema == Schema::empty && sqlite3_exec(db, createTableSql, nullptr, nullptr, nullptr) != SQLITE_OK)
        return unusable(sqlite3_errmsg(db));

    // Healthy: from now on a clean close folds the WAL back into the file.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return db;
}

// "2024-05-01 12:00:00" -> "20240501-120000", for file names.
std::string compactStamp(const std::string& text) {
    std::string stamp;
    for (char c : text) {
        if (c == ' ') stamp += '-';
        else if (c != '-' && c != ':') stamp += c;
    }
    return stamp;
}

// Renames `file` and its -wal and -shm to "<file>.corrupt-<stamp>" (+ "-wal", "-shm",
// the names SQLite pairs, so the kept copy opens with its journal). A name already
// taken gets a counter: nothing kept earlier is overwritten. nullopt (logged) when
// the file could not be moved: then no fresh store may be started over it.
std::optional<fs::path> moveAside(const fs::path& file) {
    const std::string stem =
        file.string() + ".corrupt-" + compactStamp(LocalClock::format(LocalClock::now()));
    auto taken = [](const std::string& base) {
        std::error_code ec;
        return fs::exists(base, ec) || fs::exists(base + "-wal", ec) || fs::exists(base + "-shm", ec);
    };
    std::string aside = stem;
    for (int n = 2; taken(aside); ++n) aside = stem + "-" + std::to_string(n);

    for (const char* suffix : {"", "-wal", "-shm"}) {
        const fs::path from = file.string() + suffix;
        std::error_code ec;
        if (!fs::exists(from, ec)) continue;
        fs::rename(from, aside + suffix, ec);
        if (ec) {
            log::error("preference store: could not move {} aside to {}: {}", from.string(),
                       aside + suffix, ec.message());
            return std::nullopt;
        }
    }
    return fs::path(aside);
}

}  // namespace

fs::path PreferenceStore::defaultPath(const fs::path& dataDir) {
    if (!dataDir.empty()) return dataDir / fileName;
    char* prefPath = SDL_GetPrefPath("Bowhold", "Bowhold");
    if (!prefPath) {
        log::error("preference store: no preference folder: {}", SDL_GetError());
        return {};
    }
    fs::path path = fs::path(prefPath) / fileName;
    SDL_free(prefPath);
    return path;
}

std::unique_ptr<PreferenceStore> PreferenceStore::open(const fs::path& file) {
    if (file.empty()) {
        log::error("preference store: no file to open");
        return nullptr;
    }
    std::error_code ec;
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
    if (ec) {
        log::error("preference store: cannot create folder {}: {}", file.parent_path().string(), ec.message());
        return nullptr;
    }

    std::string reason;
    bool inUse = false;
    sqlite3* db = openChecked(file, reason, inUse);
    if (!db && inUse) {
        log::error("preference store {} is in use by another process ({}); not opened", file.string(), reason);
        return nullptr;
    }
    if (!db) {
        const auto aside = moveAside(file);
        if (!aside) return nullptr;
        log::warn("preference store {} is unusable ({}); moved it to {} and started a fresh store",
                  file.string(), reason, aside->string());
        db = openChecked(file, reason, inUse);
        if (!db) {
            log::error("preference store: cannot create {}: {}", file.string(), reason);
            return nullptr;
        }
    }
    std::unique_ptr<PreferenceStore> store(new PreferenceStore(db, file));
    if (!store->prepareStatements()) return nullptr;
    return store;
}

std::unique_ptr<PreferenceStore> PreferenceStore::openInMemory() {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK ||
        sqlite3_exec(db, createTableSql, nullptr, nullptr, nullptr) != SQLITE_OK) {
        log::error("preference store: cannot create a store in memory: {}", db ? sqlite3_errmsg(db) : "out of memory");
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_extended_result_codes(db, 1);
    std::unique_ptr<PreferenceStore> store(new PreferenceStore(db, {}));
    if (!store->prepareStatements()) return nullptr;
    return store;
}

PreferenceStore& PreferenceStore::current() {
    if (!currentStore) currentStore = open(defaultPath());
    if (!currentStore) {
        log::error("preference store: no store file could be opened; this run's progress will not be kept");
        currentStore = openInMemory();
    }
    if (!currentStore) {
        // Not even memory for an empty table: nothing sensible can go on.
        log::error("preference store: no store at all");
        std::abort();
    }
    return *currentStore;
}

std::unique_ptr<PreferenceStore> PreferenceStore::setCurrent(std::unique_ptr<PreferenceStore> store) {
    if (currentStore && currentStore->transactionDepth_ > 0) {
        // An open Transaction refers to the current store; replacing it would leave
        // that scope pointing at a destroyed store.
        log::error("preference store: setCurrent while a transaction of the current store is open");
        std::abort();
    }
    return std::exchange(currentStore, std::move(store));
}

PreferenceStore::PreferenceStore(sqlite3* db, fs::path path) : db_(db), path_(std::move(path)) {}

PreferenceStore::~PreferenceStore() {
    if (transactionDepth_ > 0)
        log::error("preference store {}: closed with a transaction open; its sets are lost", path_.string());
    for (sqlite3_stmt* stmt : {getStmt_, setTextStmt_, setIntStmt_, deleteStmt_, deleteAllStmt_, keysStmt_})
        sqlite3_finalize(stmt);
    sqlite3_close(db_);
}

bool PreferenceStore::prepareStatements() {
    const std::pair<sqlite3_stmt**, const char*> statements[] = {
        {&getStmt_, "SELECT text, int FROM prefs WHERE key = ?1"},
        {&setTextStmt_, "INSERT OR REPLACE INTO prefs(key, text, int) VALUES(?1, ?2, NULL)"},
        {&setIntStmt_, "INSERT OR REPLACE INTO prefs(key, text, int) VALUES(?1, NULL, ?2)"},
        {&deleteStmt_, "DELETE FROM prefs WHERE key = ?1"},
        {&deleteAllStmt_, "DELETE FROM prefs"},
        {&keysStmt_, "SELECT key FROM prefs ORDER BY key"},
    };
    for (const auto& [stmt, sql] : statements) {
        if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr) != SQLITE_OK) {
            log::error("preference store {}: cannot prepare \"{}\": {}", path_.string(), sql, sqlite3_errmsg(db_));
            return false;
        }
    }
    return true;
}

bool PreferenceStore::runStep(sqlite3_stmt* stmt, const char* what) const {
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_DONE || rc == SQLITE_ROW) return true;
    log::error("preference store {}: {} failed: {}", path_.string(), what, sqlite3_errmsg(db_));
    return false;
}

bool PreferenceStore::exec(const char* sql, const char* what) {
    if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK) return true;
    log::error("preference store {}: {} failed: {}", path_.string(), what, sqlite3_errmsg(db_));
    return false;
}

PreferenceStore::Entry PreferenceStore::get(std::string_view key) const {
    StatementUse use(getStmt_);
    bindKey(getStmt_, key);
    Entry entry;
    if (!runStep(getStmt_, "read")) {
        entry.kind = Entry::Kind::unreadable;
        return entry;
    }
    if (sqlite3_data_count(getStmt_) == 0) return entry;  // absent
    if (sqlite3_column_type(getStmt_, 1) == SQLITE_INTEGER) {
        entry.kind = Entry::Kind::integer;
        entry.integer = sqlite3_column_int64(getStmt_, 1);
        return entry;
    }
    // A row holds its text or its integer; a row with neither (written by hand)
    // reads as the empty text, which every reader treats like a missing value.
    entry.kind = Entry::Kind::text;
    if (const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(getStmt_, 0)))
        entry.text.assign(text, static_cast<std::size_t>(sqlite3_column_bytes(getStmt_, 0)));
    return entry;
}

std::optional<std::string> PreferenceStore::getText(std::string_view key) const {
    Entry entry = get(key);
    if (entry.kind != Entry::Kind::text) return std::nullopt;
    return std::move(entry.text);
}

std::optional<std::int64_t> PreferenceStore::getInt(std::string_view key) const {
    const Entry entry = get(key);
    if (entry.kind != Entry::Kind::integer) return std::nullopt;
    return entry.integer;
}

bool PreferenceStore::hasKey(std::string_view key) const {
    const Entry::Kind kind = get(key).kind;
    return kind == Entry::Kind::text || kind == Entry::Kind::integer;
}

// A write made while a transaction scope is open but SQLite has already rolled the
// transaction back (it does so by itself after a full disk or an I/O error) would
// commit on its own; refusing it keeps the scope's sets all or nothing.
bool PreferenceStore::writable(const char* what) {
    if (transactionDepth_ == 0 || !sqlite3_get_autocommit(db_)) return true;
    log::error("preference store {}: {} refused: its transaction was rolled back by an error", path_.string(), what);
    transactionFailed_ = true;
    return false;
}

bool PreferenceStore::noteWrite(bool ok) {
    if (!ok && transactionDepth_ > 0) transactionFailed_ = true;
    return ok;
}

bool PreferenceStore::setText(std::string_view key, std::string_view value) {
    if (!writable("write")) return false;
    StatementUse use(setTextStmt_);
    bindKey(setTextStmt_, key);
    sqlite3_bind_text(setTextStmt_, 2, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    return noteWrite(runStep(setTextStmt_, "write"));
}

bool PreferenceStore::setInt(std::string_view key, std::int64_t value) {
    if (!writable("write")) return false;
    StatementUse use(setIntStmt_);
    bindKey(setIntStmt_, key);
    sqlite3_bind_int64(setIntStmt_, 2, value);
    return noteWrite(runStep(setIntStmt_, "write"));
}

bool PreferenceStore::deleteKey(std::string_view key) {
    if (!writable("delete")) return false;
    StatementUse use(deleteStmt_);
    bindKey(deleteStmt_, key);
    return noteWrite(runStep(deleteStmt_, "delete"));
}

bool PreferenceStore::deleteAll() {
    if (!writable("delete all")) return false;
    StatementUse use(deleteAllStmt_);
    return noteWrite(runStep(deleteAllStmt_, "delete all"));
}

std::vector<std::string> PreferenceStore::keys() const {
    StatementUse use(keysStmt_);
    std::vector<std::string> result;
    int rc;
    while ((rc = sqlite3_step(keysStmt_)) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(keysStmt_, 0));
        result.emplace_back(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(keysStmt_, 0)));
    }
    if (rc != SQLITE_DONE) {
        log::error("preference store {}: listing keys failed: {}", path_.string(), sqlite3_errmsg(db_));
        return {};
    }
    return result;
}

PreferenceStore::Transaction PreferenceStore::transaction() { return Transaction(*this); }

// Every scope is a savepoint of one name: SQLite rolls back to and releases the
// most recent savepoint of a name, which is the innermost open scope. The
// outermost savepoint is the transaction itself, so its release is the commit.
PreferenceStore::Transaction::Transaction(PreferenceStore& store) : store_(store) {
    // Inside a transaction SQLite has lost, a savepoint would start a transaction of
    // its own and commit apart from the outer scope.
    if (!store_.writable("opening a transaction")) return;
    if (!store_.exec("SAVEPOINT bowhold_tx", "opening a transaction")) return;
    level_ = ++store_.transactionDepth_;
    exceptionsAtOpen_ = std::uncaught_exceptions();
    active_ = true;
}

PreferenceStore::Transaction::~Transaction() {
    if (!active_) return;
    if (std::uncaught_exceptions() > exceptionsAtOpen_) rollback();
    else (void)commit();
}

bool PreferenceStore::Transaction::commit() {
    if (!active_) {
        log::error("preference store {}: commit of a transaction that is not open", store_.path_.string());
        return false;
    }
    if (level_ != store_.transactionDepth_) {
        log::error("preference store {}: transaction committed before the one opened inside it",
                   store_.path_.string());
        rollback();
        return false;
    }
    if (store_.transactionFailed_ || sqlite3_get_autocommit(store_.db_)) {
        // A set inside it failed (or SQLite already rolled it all back): keeping the
        // rest would store part of what belongs together.
        log::error("preference store {}: transaction not committed: a set inside it failed", store_.path_.string());
        rollback();
        return false;
    }
    if (!store_.exec("RELEASE bowhold_tx", "commit")) {
        rollback();
        return false;
    }
    --store_.transactionDepth_;
    active_ = false;
    return true;
}

void PreferenceStore::Transaction::rollback() {
    if (!active_) return;
    active_ = false;
    --store_.transactionDepth_;
    if (level_ == 1) store_.transactionFailed_ = false;
    if (sqlite3_get_autocommit(store_.db_)) return;  // already rolled back by SQLite
    if (level_ == 1) {
        // The outermost scope ends the whole transaction, whatever is left of it.
        (void)store_.exec("ROLLBACK", "rollback");
        return;
    }
    if (store_.exec("ROLLBACK TO bowhold_tx", "rollback")) (void)store_.exec("RELEASE bowhold_tx", "rollback");
}

}  // namespace eng
