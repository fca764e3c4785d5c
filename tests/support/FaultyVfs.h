#pragma once
// A fault-injecting SQLite VFS for tests: while a FaultyVfs lives it is SQLite's
// default VFS, a thin shim over the real one that makes chosen calls fail with a
// chosen code (a full device, an I/O error, a lock held elsewhere, a file that
// opens read-only, a shared-memory index that cannot be opened). Connections
// opened before it was made keep the real VFS. Sleeps of the busy handler
// return at once, so a lock that never frees fails in no time.
#include <array>
#include <cstddef>
#include <vector>

namespace testsupport {

class FaultyVfs {
public:
    // The calls a fault can hit.
    enum class Op {
        read,      // xRead
        write,     // xWrite
        sync,      // xSync
        lock,      // xLock: the file locks (opening; writes outside WAL mode)
        shmLock,   // xShmLock: the -shm locks every read and write transaction takes in WAL mode
        shmMap,    // xShmMap: opening or growing the -shm index
        openReadOnly,  // xOpen of the main file: opened read-only, as a file without write permission is
        count
    };
    // Which file a fault hits.
    enum class File { any, main, wal };

    struct Fault {
        Op op;
        int code = 0;          // what the call returns (ignored for openReadOnly)
        File file = File::any;
        int skip = 0;          // matching calls that pass before the first fault
        int times = -1;        // faults then given in a row; -1 for ever
    };

    FaultyVfs();
    ~FaultyVfs();
    FaultyVfs(const FaultyVfs&) = delete;
    FaultyVfs& operator=(const FaultyVfs&) = delete;

    void add(const Fault& fault) { faults_.push_back(fault); }
    void clear() { faults_.clear(); }
    // Calls of `op` seen so far, failed or not.
    [[nodiscard]] int calls(Op op) const { return calls_[static_cast<std::size_t>(op)]; }
    // Faults given so far.
    [[nodiscard]] int faultsGiven() const { return given_; }

    // Ends the process at once (as a kill would: nothing flushed, nothing
    // closed) when the `n`th write or sync from now is about to run, before it
    // runs; `code` is the process's exit code. 0 turns it off.
    void dieAtWrite(int n, int code) {
        dieAt_ = n;
        dieCode_ = code;
    }

    // The fault answer for one call, or 0 to let it through (used by the shim).
    int fire(Op op, File file);

private:
    std::vector<Fault> faults_;
    std::array<int, static_cast<std::size_t>(Op::count)> calls_{};
    int given_ = 0;
    int dieAt_ = 0;
    int dieCode_ = 0;
};

}  // namespace testsupport
