#include "engine/platform/PreferenceStore.h"

#include <sqlite3.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <exception>
#include <functional>
#include <system_error>
#include <utility>

#include "engine/core/Log.h"
#include "engine/platform/LocalClock.h"
#include "engine/platform/SystemServices.h"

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

// Why a file could not be used, and whether that makes it no store of ours.
struct Verdict {
    enum class Kind { ok, corrupt, passing };
    Kind kind = Kind::ok;
    std::string reason;
    int code = SQLITE_OK;  // the SQLite result code met, when one was
};

// Only these codes say the file itself is no readable store: everything else
// (full, I/O, busy, locked, read-only, cannot open a side file, out of memory)
// can pass, and the file must stay where it is.
bool meansDamage(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_FORMAT;
}

Verdict failed(sqlite3* db, std::string what) {
    const int code = sqlite3_extended_errcode(db);
    return {meansDamage(code) ? Verdict::Kind::corrupt : Verdict::Kind::passing,
            std::move(what) + ": " + sqlite3_errmsg(db), code};
}

// Runs a statement that answers one text row (a PRAGMA) into `answer`.
Verdict pragmaText(sqlite3* db, const char* sql, std::string& answer) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) return failed(db, sql);
    const int rc = sqlite3_step(stmt);
    Verdict verdict;
    if (rc == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        answer = text ? text : "";
    } else if (rc != SQLITE_DONE) {
        verdict = failed(db, sql);
    } else {
        answer.clear();
    }
    sqlite3_finalize(stmt);
    return verdict;
}

// PRAGMA quick_check: "ok" alone is healthy; any other answer is damage, an
// error while checking is damage only when SQLite calls it so.
Verdict quickCheck(sqlite3* db) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &stmt, nullptr) != SQLITE_OK)
        return failed(db, "quick_check");
    Verdict verdict;
    int rows = 0;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        const std::string line = text ? text : "";
        if (++rows > 1 || line != "ok") {
            if (verdict.kind == Verdict::Kind::ok)
                verdict = {Verdict::Kind::corrupt, "quick_check: " + line, SQLITE_CORRUPT};
        }
    }
    if (rc != SQLITE_DONE) verdict = failed(db, "quick_check");
    sqlite3_finalize(stmt);
    if (verdict.kind == Verdict::Kind::ok && rows != 1)
        verdict = {Verdict::Kind::corrupt, "quick_check gave no answer", SQLITE_CORRUPT};
    return verdict;
}

enum class Schema { empty, prefs, other };

// What the file holds: nothing yet (a new file), exactly our prefs table, or something else.
Verdict readSchema(sqlite3* db, Schema& schema) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_schema", -1, &stmt, nullptr) != SQLITE_OK)
        return failed(db, "reading the schema");
    const int objects = sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int(stmt, 0) : -1;
    sqlite3_finalize(stmt);
    if (objects < 0) return failed(db, "reading the schema");
    if (objects == 0) {
        schema = Schema::empty;
        return {};
    }

    // table_info rows: cid, name, type, notnull, dflt_value, pk.
    struct Column {
        const char* name;
        const char* type;
        int pk;
    };
    constexpr Column expected[] = {{"key", "TEXT", 1}, {"text", "TEXT", 0}, {"int", "INTEGER", 0}};
    if (sqlite3_prepare_v2(db, "PRAGMA table_info(prefs)", -1, &stmt, nullptr) != SQLITE_OK)
        return failed(db, "reading the schema");
    std::size_t count = 0;
    bool matches = true;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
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
    if (rc != SQLITE_DONE) return failed(db, "reading the schema");
    if (matches && count == std::size(expected)) {
        schema = Schema::prefs;
        return {};
    }
    schema = Schema::other;
    return {Verdict::Kind::corrupt, count == 0 ? "no prefs table" : "the prefs table has other columns",
            SQLITE_FORMAT};
}

// Opens `file` and makes it ready for use, creating the table in a new file.
// nullptr with a verdict when the file cannot be used; it is then left as it was
// found (no checkpoint on close), so it can be moved aside whole. A file that
// SQLite can only read (its permissions) opens read-only, `readOnly` set.
sqlite3* openChecked(const fs::path& file, int flags, Verdict& verdict, bool& readOnly) {
    readOnly = false;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, flags, nullptr) != SQLITE_OK) {
        verdict = db ? failed(db, "opening") : Verdict{Verdict::Kind::passing, "out of memory", SQLITE_NOMEM};
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, busyTimeoutMs);
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

    auto unusable = [&](Verdict why) -> sqlite3* {
        verdict = std::move(why);
        sqlite3_close(db);
        return nullptr;
    };
    readOnly = sqlite3_db_readonly(db, "main") == 1;
    if (Verdict v = quickCheck(db); v.kind != Verdict::Kind::ok) return unusable(std::move(v));
    Schema schema = Schema::empty;
    if (Verdict v = readSchema(db, schema); v.kind != Verdict::Kind::ok) return unusable(std::move(v));
    if (readOnly) {
        if (schema == Schema::empty)
            return unusable({Verdict::Kind::passing, "the file is read-only and holds no store yet", SQLITE_READONLY});
        return db;  // as it is: no journal mode to set, nothing to create
    }

    std::string mode;
    if (Verdict v = pragmaText(db, "PRAGMA journal_mode=WAL", mode); v.kind != Verdict::Kind::ok)
        return unusable(std::move(v));
    if (mode != "wal") log::warn("preference store {}: journal mode is {}, not wal", file.string(), mode);
    if (Verdict v = pragmaText(db, "PRAGMA synchronous=FULL", mode); v.kind != Verdict::Kind::ok)
        return unusable(std::move(v));
    if (schema == Schema::empty && sqlite3_exec(db, createTableSql, nullptr, nullptr, nullptr) != SQLITE_OK)
        return unusable(failed(db, "creating the table"));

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

std::string nowStamp() { return compactStamp(LocalClock::format(LocalClock::now())); }

bool anyExists(const std::string& base) {
    std::error_code ec;
    return fs::exists(base, ec) || fs::exists(base + "-wal", ec) || fs::exists(base + "-shm", ec);
}

// `stem`, or `stem` with a counter when a file of that name (or its -wal, -shm)
// exists: nothing kept earlier is overwritten.
std::string freeName(const std::string& stem) {
    std::string name = stem;
    for (int n = 2; anyExists(name); ++n) name = stem + "-" + std::to_string(n);
    return name;
}

// Renames `file` and its -wal and -shm to "<file>.corrupt-<stamp>" (+ "-wal", "-shm",
// the names SQLite pairs, so the kept copy opens with its journal). nullopt (logged,
// with why the move was tried) when the file could not be moved: then no fresh
// store may be started over it.
std::optional<fs::path> moveAside(const fs::path& file, const std::string& why) {
    const std::string aside = freeName(file.string() + ".corrupt-" + nowStamp());
    for (const char* suffix : {"", "-wal", "-shm"}) {
        const fs::path from = file.string() + suffix;
        std::error_code ec;
        if (!fs::exists(from, ec)) continue;
        fs::rename(from, aside + suffix, ec);
        if (ec) {
            log::error("preference store {} is not a usable store ({}), but it could not be moved aside to {}: {}; "
                       "it is left as it is and not used",
                       from.string(), why, aside + suffix, ec.message());
            return std::nullopt;
        }
    }
    return fs::path(aside);
}

std::uint32_t bigEndian32(const unsigned char* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

// SQLite's WAL checksum over `bytes` (a multiple of 8), carried on from `s`.
void walChecksum(const unsigned char* bytes, std::size_t size, bool bigEndianWords, std::uint32_t s[2]) {
    for (std::size_t i = 0; i + 8 <= size; i += 8) {
        std::uint32_t x0, x1;
        if (bigEndianWords) {
            x0 = bigEndian32(bytes + i);
            x1 = bigEndian32(bytes + i + 4);
        } else {
            x0 = std::uint32_t{bytes[i]} | std::uint32_t{bytes[i + 1]} << 8 | std::uint32_t{bytes[i + 2]} << 16 |
                 std::uint32_t{bytes[i + 3]} << 24;
            x1 = std::uint32_t{bytes[i + 4]} | std::uint32_t{bytes[i + 5]} << 8 |
                 std::uint32_t{bytes[i + 6]} << 16 | std::uint32_t{bytes[i + 7]} << 24;
        }
        s[0] += x0 + s[1];
        s[1] += x1 + s[0];
    }
}

// Why the write-ahead log `wal` is damaged, or empty when it is sound. SQLite reads
// a log up to its first frame that fails its checksum and drops the rest at the
// next checkpoint. A torn last write (a crash) is the normal way to end like that;
// damage is a bad header, or a bad frame followed by more frames of the same log.
std::string walDamage(const fs::path& wal) {
    std::ifstream in(wal, std::ios::binary);
    if (!in) return {};
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    if (bytes.empty()) return {};
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    constexpr std::size_t headerSize = 32, frameHeaderSize = 24;
    if (bytes.size() < headerSize) return "a header cut short";
    const std::uint32_t magic = bigEndian32(data);
    if (magic != 0x377f0682 && magic != 0x377f0683) return "no log header";
    const bool bigEndianWords = (magic & 1) != 0;
    const std::uint32_t pageSize = bigEndian32(data + 8);
    if (pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1)) != 0) return "a bad page size";
    std::uint32_t sum[2] = {0, 0};
    walChecksum(data, 24, bigEndianWords, sum);
    if (sum[0] != bigEndian32(data + 24) || sum[1] != bigEndian32(data + 28)) return "a bad header checksum";

    const std::size_t frameSize = frameHeaderSize + pageSize;
    bool broken = false;
    for (std::size_t at = headerSize; at + frameSize <= bytes.size(); at += frameSize) {
        const unsigned char* frame = data + at;
        const bool sameLog = std::memcmp(frame + 8, data + 16, 8) == 0;  // salts
        if (!sameLog) continue;  // left over from before the log restarted
        if (broken) return "frames after a damaged one";
        std::uint32_t next[2] = {sum[0], sum[1]};
        walChecksum(frame, 8, bigEndianWords, next);
        walChecksum(frame + frameHeaderSize, pageSize, bigEndianWords, next);
        if (next[0] != bigEndian32(frame + 16) || next[1] != bigEndian32(frame + 20)) {
            broken = true;
            continue;
        }
        sum[0] = next[0];
        sum[1] = next[1];
    }
    return {};
}

// Copies a damaged write-ahead log of `file` beside it before SQLite opens the
// file and drops the frames it cannot use. Logged; the store opens either way.
void keepDamagedWal(const fs::path& file) {
    const fs::path wal = file.string() + "-wal";
    const std::string damage = walDamage(wal);
    if (damage.empty()) return;
    const std::string copy = freeName(file.string() + ".damaged-wal-" + nowStamp());
    std::error_code ec;
    fs::copy_file(wal, copy, ec);
    if (ec)
        log::error("preference store {}: its write-ahead log is damaged ({}) and could not be kept as {}: {}",
                   file.string(), damage, copy, ec.message());
    else
        log::warn("preference store {}: its write-ahead log is damaged ({}); kept a copy as {} before opening",
                  file.string(), damage, copy);
}

// The player's words for what a failed write met.
std::string describeFailure(int code) {
    switch (code & 0xff) {
        case SQLITE_FULL: return "the device is full";
        case SQLITE_READONLY: return "the save file is read-only";
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
        case SQLITE_PROTOCOL: return "another program is using the save file";
        case SQLITE_IOERR: return "the device reported a read or write error";
        case SQLITE_CANTOPEN: return "the save file could not be opened";
        case SQLITE_NOMEM: return "the device is out of memory";
        default: return "the save file refused the change";
    }
}

// Whether trying a failed write again may succeed.
bool mayPass(int code) {
    switch (code & 0xff) {
        case SQLITE_FULL:
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
        case SQLITE_IOERR:
        case SQLITE_NOMEM:
        case SQLITE_CANTOPEN:
        case SQLITE_PROTOCOL: return true;
        default: return false;
    }
}

}  // namespace

fs::path PreferenceStore::defaultPath(const fs::path& dataDir) {
    if (!dataDir.empty()) return dataDir / fileName;
    const fs::path folder = preferenceFolder();
    if (folder.empty()) {
        log::error("preference store: no preference folder");
        return {};
    }
    return folder / fileName;
}

std::unique_ptr<PreferenceStore> PreferenceStore::open(const fs::path& file, std::string* why) {
    const auto refuse = [&](std::string reason) -> std::unique_ptr<PreferenceStore> {
        log::error("preference store: {}", reason);
        if (why) *why = std::move(reason);
        return nullptr;
    };
    if (file.empty()) return refuse("no file to open");
    std::error_code ec;
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
    if (ec) return refuse("cannot create folder " + file.parent_path().string() + ": " + ec.message());

    const bool existed = anyExists(file.string());
    if (existed) keepDamagedWal(file);
    Verdict verdict;
    bool readOnly = false;
    sqlite3* db = openChecked(file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, verdict, readOnly);
    const auto locked = [](const Verdict& v) {
        return (v.code & 0xff) == SQLITE_BUSY || (v.code & 0xff) == SQLITE_LOCKED;
    };
    if (!db && verdict.kind == Verdict::Kind::passing && !locked(verdict)) {
        // A passing failure may well be gone a moment later (a lock has had its wait already).
        log::warn("preference store {}: opening failed ({}); trying once more", file.string(), verdict.reason);
        db = openChecked(file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, verdict, readOnly);
    }
    std::string saveProblem;
    if (db && readOnly) {
        saveProblem = "the save file is read-only";
        log::warn("preference store {}: the save file is read-only; opened it read-only, so progress will not be saved",
                  file.string());
    }
    if (!db && verdict.kind == Verdict::Kind::passing && existed) {
        // Sound as far as anyone can tell: keep it, and read it if it can be read.
        const std::string reason = verdict.reason;
        // A lock held by another process bars reading as much as writing.
        Verdict again;
        if (!locked(verdict)) db = openChecked(file, SQLITE_OPEN_READONLY, again, readOnly);
        if (!db)
            return refuse(file.string() + " cannot be used now: " + describeFailure(verdict.code) + " (" + reason +
                          "); it is left as it is");
        readOnly = true;
        saveProblem = describeFailure(verdict.code);
        log::error("preference store {} cannot be written ({}); opened it read-only, so progress will not be saved",
                   file.string(), reason);
    } else if (!db && verdict.kind == Verdict::Kind::passing) {
        return refuse("cannot create " + file.string() + ": " + verdict.reason);
    } else if (!db) {
        const auto aside = moveAside(file, verdict.reason);
        if (!aside) {
            if (why) *why = file.string() + " is not a usable store (" + verdict.reason + ") and could not be moved aside";
            return nullptr;
        }
        db = openChecked(file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, verdict, readOnly);
        if (!db) {
            log::warn("preference store {} is not a usable store; moved it to {}", file.string(), aside->string());
            return refuse("cannot create a fresh store at " + file.string() + ": " + verdict.reason);
        }
        log::warn("preference store {} is not a usable store ({}); moved it to {} and started a fresh store",
                  file.string(), verdict.reason, aside->string());
    }
    std::unique_ptr<PreferenceStore> store(new PreferenceStore(db, file));
    store->readOnly_ = readOnly;
    store->saveProblem_ = std::move(saveProblem);
    if (readOnly && store->saveProblem_.empty()) store->saveProblem_ = "the save file is read-only";
    if (!store->prepareStatements()) {
        const std::string reason = "cannot read " + file.string() + ": " + sqlite3_errmsg(db);
        return refuse(reason);
    }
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
        if (currentStore) currentStore->saveProblem_ = "the save file could not be opened";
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

// One step of a read, tried once more when the failure may pass (a lock, an I/O
// error): at most two tries, each bounded by the busy timeout.
bool PreferenceStore::runStep(sqlite3_stmt* stmt, const char* what) const {
    int rc = sqlite3_step(stmt);
    if (rc != SQLITE_DONE && rc != SQLITE_ROW && mayPass(rc)) {
        sqlite3_reset(stmt);
        rc = sqlite3_step(stmt);
    }
    if (rc == SQLITE_DONE || rc == SQLITE_ROW) return true;
    log::error("preference store {}: {} failed: {}", path_.string(), what, sqlite3_errmsg(db_));
    return false;
}

bool PreferenceStore::runWrite(sqlite3_stmt* stmt, const char* what) {
    int rc = sqlite3_step(stmt);
    // Inside a transaction SQLite may have rolled everything back after the
    // failure; the statement alone would then commit by itself. The whole
    // transaction is tried again by its owner instead (PlayerConfig::Batch).
    if (rc != SQLITE_DONE && transactionDepth_ == 0 && mayPass(rc)) {
        log::warn("preference store {}: {} failed ({}); trying once more", path_.string(), what, sqlite3_errmsg(db_));
        sqlite3_reset(stmt);
        rc = sqlite3_step(stmt);
    }
    if (rc == SQLITE_DONE) return true;
    log::error("preference store {}: {} failed: {}", path_.string(), what, sqlite3_errmsg(db_));
    noteFailure(rc);
    return false;
}

bool PreferenceStore::exec(const char* sql, const char* what) {
    if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK) return true;
    log::error("preference store {}: {} failed: {}", path_.string(), what, sqlite3_errmsg(db_));
    return false;
}

void PreferenceStore::noteFailure(int code) { noteRefusedWrite(describeFailure(code)); }

// Inside a transaction a failure only marks it: the transaction as a whole is
// what failed or not, and its commit tells.
void PreferenceStore::noteRefusedWrite(const std::string& why) {
    if (transactionDepth_ > 0) {
        transactionFailed_ = true;
        if (transactionFailure_.empty()) transactionFailure_ = why;
        return;
    }
    countFailure(why);
}

void PreferenceStore::countFailure(const std::string& why) {
    if (firstTry_) return;  // tried again by transact(); only its last try counts
    ++failedWrites_;
    lastWriteFailure_ = why;
    lastWriteFailed_ = true;
}

bool PreferenceStore::transact(const std::function<void()>& writes) {
    if (transactionDepth_ > 0) {
        auto joined = transaction();
        writes();
        return joined.commit();
    }
    struct FirstTry {
        bool& flag;
        ~FirstTry() { flag = false; }
    };
    for (int attempt = 1;; ++attempt) {
        // A store open read-only refuses every try alike.
        const bool last = attempt == 2 || readOnly_;
        bool committed = false;
        {
            firstTry_ = !last;
            const FirstTry reset{firstTry_};
            auto tx = transaction();
            writes();  // an exception leaves through here and the scope rolls back
            committed = tx.commit();
        }
        if (committed || last) return committed;
        log::warn("preference store {}: a transaction failed; trying it once more", path_.string());
    }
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
    if (readOnly_) {
        log::error("preference store {}: {} refused: the store is open read-only ({})", path_.string(), what,
                   saveProblem_);
        noteRefusedWrite(saveProblem_);
        return false;
    }
    if (transactionDepth_ == 0 || !sqlite3_get_autocommit(db_)) return true;
    log::error("preference store {}: {} refused: its transaction was rolled back by an error", path_.string(), what);
    noteRefusedWrite("the save file refused the change");
    return false;
}

// A write outside any transaction is durable now; inside one, only the commit tells.
bool PreferenceStore::noteWrite(bool ok) {
    if (ok && transactionDepth_ == 0) lastWriteFailed_ = false;
    return ok;
}

bool PreferenceStore::setText(std::string_view key, std::string_view value) {
    if (!writable("write")) return false;
    StatementUse use(setTextStmt_);
    bindKey(setTextStmt_, key);
    sqlite3_bind_text(setTextStmt_, 2, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    return noteWrite(runWrite(setTextStmt_, "write"));
}

bool PreferenceStore::setInt(std::string_view key, std::int64_t value) {
    if (!writable("write")) return false;
    StatementUse use(setIntStmt_);
    bindKey(setIntStmt_, key);
    sqlite3_bind_int64(setIntStmt_, 2, value);
    return noteWrite(runWrite(setIntStmt_, "write"));
}

bool PreferenceStore::deleteKey(std::string_view key) {
    if (!writable("delete")) return false;
    StatementUse use(deleteStmt_);
    bindKey(deleteStmt_, key);
    return noteWrite(runWrite(deleteStmt_, "delete"));
}

bool PreferenceStore::deleteAll() {
    if (!writable("delete all")) return false;
    StatementUse use(deleteAllStmt_);
    return noteWrite(runWrite(deleteAllStmt_, "delete all"));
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
        const std::string why =
            store_.transactionFailure_.empty() ? "the save file refused the change" : store_.transactionFailure_;
        rollback();
        if (level_ == 1) store_.countFailure(why);
        return false;
    }
    if (!store_.exec("RELEASE bowhold_tx", "commit")) {
        const std::string why = describeFailure(sqlite3_extended_errcode(store_.db_));
        rollback();
        if (level_ == 1) store_.countFailure(why);
        return false;
    }
    --store_.transactionDepth_;
    active_ = false;
    if (level_ == 1) store_.lastWriteFailed_ = false;
    return true;
}

void PreferenceStore::Transaction::rollback() {
    if (!active_) return;
    active_ = false;
    --store_.transactionDepth_;
    if (level_ == 1) {
        store_.transactionFailed_ = false;
        store_.transactionFailure_.clear();
    }
    if (sqlite3_get_autocommit(store_.db_)) return;  // already rolled back by SQLite
    if (level_ == 1) {
        // The outermost scope ends the whole transaction, whatever is left of it.
        (void)store_.exec("ROLLBACK", "rollback");
        return;
    }
    if (store_.exec("ROLLBACK TO bowhold_tx", "rollback")) (void)store_.exec("RELEASE bowhold_tx", "rollback");
}

}  // namespace eng
