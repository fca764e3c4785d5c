// The preference store: what it keeps, across closes and crashes; its transaction
// scopes; and what it does with a file it cannot use.
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <set>
#include <stdexcept>

#include "engine/core/Log.h"
#include "support/FaultyVfs.h"
#include "support/TempStore.h"

using eng::PreferenceStore;
using testsupport::readFile;
using testsupport::TempDir;
using testsupport::writeFile;
namespace fs = std::filesystem;

namespace {

// Files in `dir` whose name starts with `prefix`, sorted.
std::vector<std::string> filesStartingWith(const fs::path& dir, const std::string& prefix) {
    // A directory is listed in no fixed order, so the names are sorted to let tests compare whole
    // lists and index into them. A folder that does not exist makes the iterator throw.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        // Searching backwards from position 0 can match only at the very start, so this is a
        // starts-with test that never scans the rest of the name.
        if (name.rfind(prefix, 0) == 0) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Runs `body` in a child process that then ends at once, as a killed game would:
// no destructor runs, the store is never closed and its WAL never folded back.
void inKilledProcess(const std::function<void()>& body) {
    // The child gets a copy of the test's memory. What it writes to disk is seen by the parent,
    // but variables it changes and test failures it records are not.
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        body();
        // _exit skips exit handlers, static destructors and the flushing of stdio buffers, so
        // output the parent had buffered is not printed twice. Objects local to the body are
        // already destroyed by now, so a body that wants its store left open must call _exit
        // itself.
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // The exit code is the child's only way to report trouble: bodies leave with 3 when their
    // setup fails. A failed ASSERT here returns from this helper only, and the calling test runs
    // on.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace

TEST(PreferenceStore, ReopenKeepsEverySet) {
    TempDir dir;
    // Neither folder exists yet, so open() has to create the whole path.
    const fs::path file = PreferenceStore::defaultPath(dir.path() / "nested" / "folder");
    // Keys and texts are data: quotes, SQL, bytes beyond ASCII and a NUL must come back as they went in.
    const std::string sqlKey = "x'); DROP TABLE prefs; --";
    // The NUL is appended as a single char because a string built from a literal would end at it.
    // The text after it shows whether the store cuts values there.
    const std::string oddText = std::string("tab\there \"quoted\" \xc3\xa9t\xc3\xa9 nul:") + '\0' + "end";
    {
        auto store = PreferenceStore::open(file);
        ASSERT_TRUE(store);
        EXPECT_TRUE(store->setText("player_data", "first"));
        EXPECT_TRUE(store->setText("player_data", "second"));  // replaces
        EXPECT_TRUE(store->setInt("ratenow", 1));
        // Minus 2 to the 40th, -1099511627776, does not fit in 32 bits, so a narrowed integer
        // would show.
        EXPECT_TRUE(store->setInt("big", -(std::int64_t{1} << 40)));
        EXPECT_TRUE(store->setText(sqlKey, oddText));
        EXPECT_TRUE(store->setText("was_int", "now text"));
        EXPECT_TRUE(store->setInt("was_text", 7));
        EXPECT_TRUE(store->setText("empty", ""));
        EXPECT_TRUE(store->setText("gone", "soon"));
        EXPECT_TRUE(store->deleteKey("gone"));
        // Deleting a key that does not exist counts as success.
        EXPECT_TRUE(store->deleteKey("never there"));
    }
    auto store = PreferenceStore::open(file);
    ASSERT_TRUE(store);
    EXPECT_EQ(store->getText("player_data"), "second");
    EXPECT_EQ(store->getInt("ratenow"), 1);
    EXPECT_EQ(store->getInt("big"), -(std::int64_t{1} << 40));
    EXPECT_EQ(store->getText(sqlKey), oddText);
    EXPECT_EQ(store->getText("empty"), "");
    EXPECT_TRUE(store->hasKey("empty")) << "the empty text is a value";
    // A key holds a text or an integer, never both: asking for the other kind finds nothing.
    EXPECT_EQ(store->getText("was_text"), std::nullopt);
    EXPECT_EQ(store->getInt("was_text"), 7);
    EXPECT_EQ(store->getInt("was_int"), std::nullopt);
    EXPECT_FALSE(store->hasKey("gone"));
    EXPECT_EQ(store->get("gone").kind, PreferenceStore::Entry::Kind::absent);
    // The keys come back sorted, whatever order they were set in: the SQL text starts with x and
    // so follows "was_text". The deleted key is not listed.
    EXPECT_EQ(store->keys(), (std::vector<std::string>{"big", "empty", "player_data", "ratenow", "was_int",
                                                       "was_text", sqlKey}));
    EXPECT_TRUE(store->deleteAll());
    EXPECT_TRUE(store->keys().empty());
}

TEST(PreferenceStore, SetIsDurableWhenItReturnsAndAScopeIsAllOrNothing) {
    TempDir dir;
    const fs::path file = PreferenceStore::defaultPath(dir.path());
    inKilledProcess([&] {
        auto store = PreferenceStore::open(file);
        // Each of these sets stands alone outside a scope, so each must be on disk when it
        // returns. Exit code 3 makes the parent's check fail if the setup did not work.
        if (!store || !store->setText("mission_key", "kept") || !store->setInt("ratenow", 1)) _exit(3);
        {
            // No commit() is called: leaving the block normally commits both sets together.
            auto tx = store->transaction();
            (void)store->setText("player_data", "committed");
            (void)store->setText("achiement_key", "committed");
        }
        // This scope is still open when _exit ends the process, so its destructor neither commits
        // nor rolls back. Reopening must ignore whatever it had written.
        auto unfinished = store->transaction();
        (void)store->setText("player_data", "half of a battle's end");
        (void)store->setText("ratenow", "overwritten");
        _exit(0);  // killed between the sets of one scope
    });
    // The killed child never closed its store, so this open has to recover the committed sets from
    // the write-ahead log.
    auto store = PreferenceStore::open(file);
    ASSERT_TRUE(store);
    EXPECT_EQ(store->getText("mission_key"), "kept");
    // Still the integer, although the unfinished scope had replaced it with a text.
    EXPECT_EQ(store->getInt("ratenow"), 1);
    EXPECT_EQ(store->getText("player_data"), "committed");
    EXPECT_EQ(store->getText("achiement_key"), "committed");
    EXPECT_TRUE(filesStartingWith(dir.path(), "prefs.db.corrupt").empty()) << "a killed run is no corruption";
}

TEST(PreferenceStore, NestedScopesJoinTheOutermost) {
    TempDir dir;
    const fs::path file = PreferenceStore::defaultPath(dir.path());
    auto store = PreferenceStore::open(file);
    ASSERT_TRUE(store);
    // A second connection sees only what is committed.
    auto reader = [&] { return PreferenceStore::open(file); };

    {
        auto outer = store->transaction();
        EXPECT_TRUE(store->setText("a", "1"));
        {
            auto inner = store->transaction();
            EXPECT_TRUE(inner.active());
            EXPECT_TRUE(store->setText("b", "2"));
        }  // ends: its set joins the outer scope, nothing is durable yet
        // reader() opens a new connection that closes again at the end of the statement. It sees
        // nothing of the outer scope, which shows that the end of the inner one did not commit.
        EXPECT_FALSE(reader()->hasKey("b"));
        {
            auto undone = store->transaction();
            EXPECT_TRUE(store->setText("c", "3"));
            // The rolled back scope still reaches its destructor at the brace, and the outer scope
            // must stay usable and commit its own sets afterwards.
            undone.rollback();  // undoes only its own set
        }
        // The store sees its own uncommitted sets, unlike the reader above.
        EXPECT_TRUE(store->hasKey("b"));
        EXPECT_FALSE(store->hasKey("c"));
    }
    // The outer scope ended at the brace above without an explicit commit, and that is the moment
    // its sets become visible to others.
    auto afterCommit = reader();
    EXPECT_EQ(afterCommit->getText("a"), "1");
    EXPECT_EQ(afterCommit->getText("b"), "2");
    EXPECT_FALSE(afterCommit->hasKey("c"));

    // Leaving a scope by an exception undoes it, nested scopes included.
    try {
        // Unwinding destroys inner before outer, and neither may commit. The blocks above also end
        // without commit() but keep their sets, so it is the exception that makes the difference.
        auto outer = store->transaction();
        EXPECT_TRUE(store->setText("a", "changed"));
        auto inner = store->transaction();
        EXPECT_TRUE(store->setText("d", "4"));
        throw std::runtime_error("interrupted");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(store->getText("a"), "1");
    EXPECT_FALSE(store->hasKey("d"));

    // An explicit commit ends the scope; committing again is refused and harmless.
    auto tx = store->transaction();
    EXPECT_TRUE(store->setInt("e", 5));
    EXPECT_TRUE(tx.commit());
    EXPECT_FALSE(tx.active());
    EXPECT_FALSE(tx.commit());
    // Read while tx still exists, so it is commit() and not the destructor that made the set
    // durable.
    EXPECT_EQ(reader()->getInt("e"), 5);
}

TEST(PreferenceStore, UnusableFileIsMovedAsideAndAFreshStoreStarts) {
    // A healthy store with enough rows for several pages, to damage below.
    const auto healthyBytes = [] {
        // Each call builds its store in a folder of its own, apart from the one a case is tested
        // in.
        TempDir scratch;
        const fs::path file = PreferenceStore::defaultPath(scratch.path());
        {
            auto store = PreferenceStore::open(file);
            // Declared after the store, so it is destroyed first: the rows are committed before
            // the store closes. Closing folds the log into the main file, so the bytes read below
            // hold every row.
            auto tx = store->transaction();
            // 400 texts of 200 bytes are about 80,000 bytes, some 20 pages of 4096.
            for (int i = 0; i < 400; ++i) (void)store->setText("key" + std::to_string(i), std::string(200, 'x'));
        }
        return readFile(file);
    };
    const auto foreignDatabase = [] {
        TempDir scratch;
        const fs::path file = scratch.path() / "other.db";
        sqlite3* db = nullptr;
        sqlite3_open(file.c_str(), &db);
        sqlite3_exec(db, "CREATE TABLE scores(name TEXT, points INTEGER)", nullptr, nullptr, nullptr);
        // Closed before reading, so the file on disk is complete.
        sqlite3_close(db);
        return readFile(file);
    };
    std::string damaged = healthyBytes();
    // Guards the loop below, which writes up to byte 12287.
    ASSERT_GT(damaged.size(), 3 * 4096u);
    // Page 1, with the file header and the schema, stays whole, so the file still looks like a
    // database and the damage has to be found further in.
    for (std::size_t i = 4096; i < 3 * 4096; ++i) damaged[i] = static_cast<char>(i * 7);  // pages 2 and 3

    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"text that is no database", "this is not a database, only garbage\n"},
        {"a header and nothing behind it", std::string("SQLite format 3\0", 16) + std::string(84, '\xff')},
        {"damaged pages", damaged},
        {"a database of something else", foreignDatabase()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const fs::path file = PreferenceStore::defaultPath(dir.path());
        writeFile(file, c.bytes);
        // SQLite pairs a journal with its database by name, so one left behind would lie beside
        // the fresh store. It must be moved along with the bad file.
        writeFile(file.string() + "-wal", "a journal that goes with it");
        // Fixes the stamp in the new names, so that the exact file name can be checked below.
        testsupport::ScopedClock clock(std::chrono::sys_days{std::chrono::May / 1 / 2024} + std::chrono::hours{12});
        eng::log::LogCapture log;

        auto store = PreferenceStore::open(file);
        ASSERT_TRUE(store);
        EXPECT_TRUE(store->keys().empty());
        EXPECT_TRUE(store->setText("player_data", "fresh"));
        EXPECT_TRUE(log.contains("moved it to"));

        // The file and its journal (and SQLite's shared-memory index, when it made one), under one stamp.
        const auto aside = filesStartingWith(dir.path(), "prefs.db.corrupt-");
        ASSERT_GE(aside.size(), 2u);
        // The bare name is a prefix of the -shm and -wal names and therefore sorts first.
        const std::string kept = aside[0];
        EXPECT_EQ(kept, "prefs.db.corrupt-20240501-120000");
        EXPECT_EQ(readFile(dir.path() / kept), c.bytes) << "the bad file is kept unchanged";
        EXPECT_EQ(readFile(dir.path() / (kept + "-wal")), "a journal that goes with it");
        for (const auto& name : aside) EXPECT_TRUE(name == kept || name == kept + "-wal" || name == kept + "-shm") << name;

        // The fresh store is healthy: it reopens with what was set, and nothing more is moved.
        store.reset();
        auto again = PreferenceStore::open(file);
        ASSERT_TRUE(again);
        EXPECT_EQ(again->getText("player_data"), "fresh");
        // Compares the whole list, so a second move under any stamp would show.
        EXPECT_EQ(filesStartingWith(dir.path(), "prefs.db.corrupt-"), aside);
    }
}

TEST(PreferenceStore, ASecondBadFileInTheSameSecondKeepsTheFirst) {
    TempDir dir;
    const fs::path file = PreferenceStore::defaultPath(dir.path());
    // The clock stands still, so both bad files get the same stamp and the second needs another
    // name. Reusing the first name would overwrite a file that was meant to be kept.
    testsupport::ScopedClock clock(std::chrono::sys_days{std::chrono::May / 1 / 2024});
    for (const char* garbage : {"first garbage", "second garbage"}) {
        writeFile(file, garbage);
        // The returned store is a temporary and closes at the end of this statement. The next
        // round then overwrites the healthy file it left behind.
        ASSERT_TRUE(PreferenceStore::open(file));
    }
    const auto aside = filesStartingWith(dir.path(), "prefs.db.corrupt-");
    ASSERT_EQ(aside.size(), 2u);
    // Compared as a set, because which of the two names holds which garbage is not fixed here.
    std::set<std::string> kept{readFile(dir.path() / aside[0]), readFile(dir.path() / aside[1])};
    EXPECT_EQ(kept, (std::set<std::string>{"first garbage", "second garbage"}));
}

TEST(PreferenceStore, NoStoreWhereNoFolderCanBeMade) {
    TempDir dir;
    writeFile(dir.path() / "plain-file", "x");
    eng::log::LogCapture log;
    // The parent of the wanted file is itself a plain file, so no folder can be made there
    // whatever the permissions are.
    EXPECT_EQ(PreferenceStore::open(dir.path() / "plain-file" / "prefs.db"), nullptr);
    EXPECT_TRUE(log.contains("cannot create folder"));
    EXPECT_EQ(readFile(dir.path() / "plain-file"), "x") << "nothing was moved or replaced";
}

TEST(PreferenceStore, AFileLockedByAnotherCopyIsLeftAlone) {
    TempDir dir;
    const fs::path file = PreferenceStore::defaultPath(dir.path());
    {
        // Closed at the end of the block, so that the other connection can take its lock.
        auto store = PreferenceStore::open(file);
        ASSERT_TRUE(store);
        ASSERT_TRUE(store->setText("player_data", "progress"));
    }
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    // In WAL mode BEGIN EXCLUSIVE alone still lets others read, so the exclusive locking mode is
    // needed to shut them out. The DELETE matches no row and leaves the progress untouched.
    ASSERT_EQ(sqlite3_exec(other, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; DELETE FROM prefs WHERE 0",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    {
        eng::log::LogCapture log;
        EXPECT_EQ(PreferenceStore::open(file), nullptr);
        EXPECT_TRUE(log.contains("another program is using the save file"));
        EXPECT_TRUE(filesStartingWith(dir.path(), "prefs.db.corrupt").empty()) << "a busy file is no bad file";
    }
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    // In exclusive locking mode the lock outlives the COMMIT and goes only when the connection
    // closes.
    sqlite3_close(other);
    auto store = PreferenceStore::open(file);
    ASSERT_TRUE(store);
    EXPECT_EQ(store->getText("player_data"), "progress");
}

// --- faults that pass: a full device, I/O errors, locks, a read-only file ---

namespace {

using testsupport::FaultyVfs;
using Op = FaultyVfs::Op;

// A folder whose store holds the player's progress, closed cleanly.
struct StoredProgress {
    TempDir dir;
    // Initialized from dir, so it must stay declared after it.
    fs::path file = PreferenceStore::defaultPath(dir.path());
    StoredProgress() {
        // The store is local to the constructor, so it is closed before a test uses the file. The
        // check is an EXPECT because gtest's ASSERT macros cannot be used in a constructor.
        auto store = PreferenceStore::open(file);
        EXPECT_TRUE(store && store->setText("player_data", "progress"));
    }
    [[nodiscard]] std::vector<std::string> movedAside() const {
        return filesStartingWith(dir.path(), "prefs.db.corrupt");
    }
};

std::string foreignDatabaseAt(const fs::path& file) {
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_exec(db, "CREATE TABLE scores(name TEXT, points INTEGER)", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return readFile(file);
}

}  // namespace

TEST(PreferenceStore, OnlyAFileThatIsNoStoreOfOursIsMovedAside) {
    // What open() should return while the fault is present: a store that takes writes, one that
    // only reads, or none.
    enum class Opens { writable, readOnly, no };
    const struct {
        const char* what;
        std::vector<FaultyVfs::Fault> faults;
        Opens opens;
        const char* says;  // in the log, or the store's save problem
        // The fault rows leave these out and get false. Only the two control rows set one of them,
        // to replace the store with a file that is not ours.
        bool replaceWithGarbage = false, replaceWithForeign = false;
    } cases[] = {
        {"a read error while opening, once", {{Op::read, SQLITE_IOERR_READ, FaultyVfs::File::main, 0, 1}},
         Opens::writable, "trying once more"},
        {"a read error that lasts", {{Op::read, SQLITE_IOERR_READ}}, Opens::no, "read or write error"},
        {"the -shm cannot be opened, once", {{Op::shmMap, SQLITE_CANTOPEN, FaultyVfs::File::any, 0, 1}},
         Opens::writable, "trying once more"},
        {"the -shm cannot be opened at all", {{Op::shmMap, SQLITE_IOERR_SHMOPEN}}, Opens::no, "it is left as it is"},
        {"a lock held by another program", {{Op::shmLock, SQLITE_BUSY}, {Op::lock, SQLITE_BUSY}}, Opens::no,
         "another program is using the save file"},
        {"a full device", {{Op::write, SQLITE_FULL}, {Op::sync, SQLITE_FULL}}, Opens::writable, ""},
        {"a file without write permission", {{Op::openReadOnly}}, Opens::readOnly, "the save file is read-only"},
        // Controls: these are no store of ours, and still go aside.
        {"garbage", {}, Opens::writable, "moved it to", true},
        {"another schema", {}, Opens::writable, "moved it to", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StoredProgress stored;
        std::string badBytes;
        // The assignment inside the call writes the garbage and also remembers it for the
        // comparison after the move.
        if (c.replaceWithGarbage) writeFile(stored.file, badBytes = "not a database at all");
        if (c.replaceWithForeign) {
            // Removed first, since SQLite would otherwise open the existing store and merely add
            // the other table to it.
            fs::remove(stored.file);
            badBytes = foreignDatabaseAt(stored.file);
        }
        const bool control = !badBytes.empty();
        eng::log::LogCapture log;
        // Declared outside the block, so it has to be reset by hand before the faulty layer goes
        // away.
        std::unique_ptr<PreferenceStore> store;
        {
            // Set up with its faults before open(), because most cases are about what goes wrong
            // while opening.
            FaultyVfs vfs;
            for (const auto& fault : c.faults) vfs.add(fault);
            store = PreferenceStore::open(stored.file);
            switch (c.opens) {
                case Opens::no:
                    EXPECT_EQ(store, nullptr);
                    break;
                case Opens::readOnly:
                    ASSERT_TRUE(store);
                    EXPECT_TRUE(store->readOnly());
                    EXPECT_EQ(store->saveProblem(), c.says);
                    break;
                case Opens::writable:
                    ASSERT_TRUE(store);
                    EXPECT_FALSE(store->readOnly());
                    EXPECT_EQ(store->saveProblem(), "");
                    break;
            }
            // A control starts over with an empty store, so there is no progress to read in it.
            if (store && !control) {
                EXPECT_EQ(store->getText("player_data"), "progress") << "its records read";
            }
            if (*c.says) {
                EXPECT_TRUE(log.contains(c.says)) << c.says;
            }
            // The store's files were opened through vfs, so they must be closed while it still
            // exists.
            store.reset();
        }
        if (control) {
            // Exactly one file, as no journal was put beside the bad one here.
            ASSERT_EQ(stored.movedAside().size(), 1u);
            EXPECT_EQ(readFile(stored.dir.path() / stored.movedAside()[0]), badBytes);
            continue;
        }
        EXPECT_TRUE(stored.movedAside().empty()) << "a sound store stays where it is";
        // Opened without faults, which shows that the failed or limited open before it left the
        // records intact.
        auto again = PreferenceStore::open(stored.file);
        ASSERT_TRUE(again);
        EXPECT_EQ(again->getText("player_data"), "progress") << "and is read again once the fault is gone";
    }
}

TEST(PreferenceStore, AFailedWriteIsTriedOnceMoreThenCountedAndTheNextOneTriesAgain) {
    const struct {
        const char* what;
        FaultyVfs::Fault fault;
        // The faults marked "once" are used up by the first try, so the second succeeds and the
        // write is kept. The lasting ones defeat both tries.
        bool kept;          // whether the write is kept in the end
        const char* reason;  // what the store says it met
    } cases[] = {
        {"a full device", {Op::write, SQLITE_FULL}, false, "the device is full"},
        {"an I/O error", {Op::write, SQLITE_IOERR_WRITE}, false, "the device reported a read or write error"},
        {"a failed sync", {Op::sync, SQLITE_IOERR_FSYNC}, false, "the device reported a read or write error"},
        {"a lock held elsewhere", {Op::shmLock, SQLITE_BUSY}, false, "another program is using the save file"},
        {"an I/O error once", {Op::write, SQLITE_IOERR_WRITE, FaultyVfs::File::any, 0, 1}, true, ""},
        {"a full device once", {Op::write, SQLITE_FULL, FaultyVfs::File::any, 0, 1}, true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StoredProgress stored;
        FaultyVfs vfs;
        // Opened before the fault is added, so only the writes meet it. Declared after vfs, so it
        // is also closed before vfs is destroyed.
        auto store = PreferenceStore::open(stored.file);
        ASSERT_TRUE(store);
        vfs.add(c.fault);
        EXPECT_EQ(store->setText("player_data", "one write"), c.kept);
        // The results of the single sets are ignored on purpose: transact() answers for the whole
        // group, which is kept or dropped as one.
        EXPECT_EQ(store->transact([&] {
            (void)store->setText("player_data", "a battle's end");
            (void)store->setText("mission_key", "a battle's end");
        }), c.kept);
        // One single set and one group make two writes. With a lasting fault that is 2, not 4 for
        // the tries and not 3 for the sets.
        EXPECT_EQ(store->failedWrites(), c.kept ? 0u : 2u) << "each failure counted once, after its second try";
        EXPECT_EQ(store->lastWriteFailed(), !c.kept);
        EXPECT_EQ(store->lastWriteFailure(), c.reason);
        if (c.kept) {
            // Proves that the fault really struck. Without it, a kept write could mean that
            // nothing had gone wrong and no second try was needed.
            EXPECT_GE(vfs.faultsGiven(), 1);
        }

        vfs.clear();
        // The group ran after the single set, so its text is the one that remains when writes were
        // kept. Otherwise the value from before both is still there.
        EXPECT_EQ(store->getText("player_data"), c.kept ? "a battle's end" : "progress");
        EXPECT_TRUE(store->setText("ratenow", "the next write"));
        EXPECT_FALSE(store->lastWriteFailed()) << "the next write tries again, and works";
    }
}

TEST(PreferenceStore, AReadOnlyStoreRefusesWritesAndAFailingTriggerIsReported) {
    StoredProgress stored;
    {
        FaultyVfs vfs;
        vfs.add({Op::openReadOnly});
        auto store = PreferenceStore::open(stored.file);
        ASSERT_TRUE(store);
        EXPECT_FALSE(store->setText("player_data", "lost"));
        // A group is refused like a single set, so callers of either form learn that nothing was
        // saved.
        EXPECT_FALSE(store->transact([&] { (void)store->setText("player_data", "lost"); }));
        EXPECT_EQ(store->lastWriteFailure(), "the save file is read-only");
        EXPECT_EQ(store->getText("player_data"), "progress");
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(stored.file.c_str(), &db), SQLITE_OK);
    // Added through a plain SQLite connection. The trigger aborts every insert into prefs, which
    // gives a refusal that comes from the database itself and not from the device or a lock.
    ASSERT_EQ(sqlite3_exec(db, "CREATE TRIGGER refuse BEFORE INSERT ON prefs BEGIN SELECT RAISE(ABORT, 'no'); END",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    auto store = PreferenceStore::open(stored.file);
    ASSERT_TRUE(store) << "a trigger of its own is no other schema";
    EXPECT_FALSE(store->setText("player_data", "refused"));
    EXPECT_EQ(store->lastWriteFailure(), "the save file refused the change");
    // Counted from zero for this store object; the refusals of the read-only one before it do not
    // carry over.
    EXPECT_EQ(store->failedWrites(), 1u);
    EXPECT_EQ(store->getText("player_data"), "progress");
}

TEST(PreferenceStore, TheMessagesSayWhatHappened) {
    TempDir dir;
    writeFile(dir.path() / "plain-file", "x");
    {
        // Nothing existed and nothing could be made: no word of moving or starting anything.
        eng::log::LogCapture log;
        std::string why;
        FaultyVfs vfs;
        // Both writing and syncing fail from the start, so not even the first page of a new store
        // can be saved.
        vfs.add({Op::write, SQLITE_FULL});
        vfs.add({Op::sync, SQLITE_FULL});
        // The second argument receives the reason, for a caller that gets no store to ask.
        EXPECT_EQ(PreferenceStore::open(dir.path() / "new" / "prefs.db", &why), nullptr);
        EXPECT_NE(why.find("cannot create"), std::string::npos) << why;
        EXPECT_FALSE(log.contains("moved"));
        EXPECT_FALSE(log.contains("fresh store"));
        // The listing would throw if "new" did not exist, so this also shows that the folder was
        // made and only the store in it failed.
        EXPECT_TRUE(filesStartingWith(dir.path() / "new", "prefs.db.corrupt").empty());
    }
}

TEST(PreferenceStore, ADamagedWriteAheadLogIsKeptBeforeItsFramesAreDropped) {
    // A killed run leaves its last commits in the log; damage one frame in the
    // middle of it, or tear its last frame as a crash in the middle of a write does.
    const auto killedRun = [](const fs::path& file) {
        inKilledProcess([&] {
            auto store = PreferenceStore::open(file);
            if (!store) _exit(3);
            // Each set is a commit of its own and appends to the log, which gives it several
            // frames to damage.
            for (int i = 0; i < 6; ++i)
                if (!store->setText("player_data", "commit " + std::to_string(i))) _exit(3);
            // Ends the child while the store is still open. Returning from the lambda would
            // destroy the store first, and closing it would fold the log back and leave nothing to
            // damage.
            _exit(0);
        });
        return readFile(file.string() + "-wal");
    };
    const struct {
        const char* what;
        // A log has a 32-byte header, then frames of a 24-byte header and a 4096-byte page. Offset
        // 32 + 24 + 4096 + 24 + 100 = 4276 is therefore byte 100 of the second frame's page.
        // Checksums run on from frame to frame, so that one byte spoils every later frame too.
        // Byte 3 belongs to the magic number in the header.
        std::function<void(std::string&)> harm;
        // Whether a copy of the log must be kept. A torn last frame is what a crash normally
        // leaves, so it does not count as damage.
        bool damaged;
    } cases[] = {
        {"a frame in the middle overwritten", [](std::string& wal) { wal[32 + 24 + 4096 + 24 + 100] ^= 0x5a; }, true},
        {"the header overwritten", [](std::string& wal) { wal[3] ^= 0x01; }, true},
        {"the last frame torn", [](std::string& wal) { wal.resize(wal.size() - 1000); }, false},
        {"left as the run left it", [](std::string&) {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const fs::path file = PreferenceStore::defaultPath(dir.path());
        std::string wal = killedRun(file);
        // More than 12288 bytes, so the overwritten offset 4276 and the 1000 bytes cut from the
        // end both lie inside the log.
        ASSERT_GT(wal.size(), 3u * 4096);
        c.harm(wal);
        writeFile(file.string() + "-wal", wal);
        eng::log::LogCapture log;
        auto store = PreferenceStore::open(file);
        ASSERT_TRUE(store);
        // The copy has a prefix of its own, so a damaged log is not mistaken for a store that was
        // moved aside.
        const auto kept = filesStartingWith(dir.path(), "prefs.db.damaged-wal-");
        EXPECT_TRUE(filesStartingWith(dir.path(), "prefs.db.corrupt").empty()) << "the store itself is sound";
        if (!c.damaged) {
            EXPECT_TRUE(kept.empty());
            continue;
        }
        ASSERT_EQ(kept.size(), 1u);
        // Equal to the harmed bytes, so the copy was taken before opening the store could drop
        // frames or reset the log.
        EXPECT_EQ(readFile(dir.path() / kept[0]), wal) << "kept as it was found";
        EXPECT_TRUE(log.contains("write-ahead log is damaged"));
    }
}
