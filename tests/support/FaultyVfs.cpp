/*
 * Puts a shim between SQLite and its real VFS so that chosen file calls can fail. The constructor
 * copies the real VFS, replaces some of its functions and registers the copy as default; xOpen
 * then gives opened files the shim's method table. Reads, writes, syncs, lock requests and
 * shared-memory calls first ask FaultyVfs::fire, and a non-zero answer goes back to SQLite without
 * the real file being touched. Other calls pass straight through. The C callbacks reach the object
 * through file-level pointers, so one FaultyVfs may live at a time.
 */
#include "support/FaultyVfs.h"

#include <sqlite3.h>

#include <cstdlib>
#include <cstring>

#include <unistd.h>

namespace testsupport {

namespace {

FaultyVfs* active = nullptr;
sqlite3_vfs* real = nullptr;
// SQLite keeps the pointer it is given at registration, not a copy, so this needs static storage.
sqlite3_vfs shim{};

// The shim's file: its own header, then the real VFS's file in the same block.
struct ShimFile {
    // Must stay the first member: SQLite hands out sqlite3_file pointers, and shimOf casts them
    // straight to ShimFile.
    sqlite3_file base;
    sqlite3_file* inner;
    FaultyVfs::File kind;
};

// With no FaultyVfs alive the answer is 0, so a connection still open after the destructor simply
// passes through to the real VFS.
int fire(FaultyVfs::Op op, FaultyVfs::File kind) { return active ? active->fire(op, kind) : 0; }

ShimFile* shimOf(sqlite3_file* f) { return reinterpret_cast<ShimFile*>(f); }
sqlite3_file* innerOf(sqlite3_file* f) { return shimOf(f)->inner; }

int xClose(sqlite3_file* f) {
    sqlite3_file* inner = innerOf(f);
    return inner->pMethods ? inner->pMethods->xClose(inner) : SQLITE_OK;
}
int xRead(sqlite3_file* f, void* buf, int n, sqlite3_int64 off) {
    if (int rc = fire(FaultyVfs::Op::read, shimOf(f)->kind)) return rc;
    return innerOf(f)->pMethods->xRead(innerOf(f), buf, n, off);
}
int xWrite(sqlite3_file* f, const void* buf, int n, sqlite3_int64 off) {
    if (int rc = fire(FaultyVfs::Op::write, shimOf(f)->kind)) return rc;
    return innerOf(f)->pMethods->xWrite(innerOf(f), buf, n, off);
}
int xTruncate(sqlite3_file* f, sqlite3_int64 size) { return innerOf(f)->pMethods->xTruncate(innerOf(f), size); }
int xSync(sqlite3_file* f, int flags) {
    if (int rc = fire(FaultyVfs::Op::sync, shimOf(f)->kind)) return rc;
    return innerOf(f)->pMethods->xSync(innerOf(f), flags);
}
int xFileSize(sqlite3_file* f, sqlite3_int64* size) { return innerOf(f)->pMethods->xFileSize(innerOf(f), size); }
int xLock(sqlite3_file* f, int level) {
    if (int rc = fire(FaultyVfs::Op::lock, shimOf(f)->kind)) return rc;
    return innerOf(f)->pMethods->xLock(innerOf(f), level);
}
int xUnlock(sqlite3_file* f, int level) { return innerOf(f)->pMethods->xUnlock(innerOf(f), level); }
int xCheckReservedLock(sqlite3_file* f, int* out) {
    return innerOf(f)->pMethods->xCheckReservedLock(innerOf(f), out);
}
int xFileControl(sqlite3_file* f, int op, void* arg) {
    return innerOf(f)->pMethods->xFileControl(innerOf(f), op, arg);
}
int xSectorSize(sqlite3_file* f) { return innerOf(f)->pMethods->xSectorSize(innerOf(f)); }
int xDeviceCharacteristics(sqlite3_file* f) { return innerOf(f)->pMethods->xDeviceCharacteristics(innerOf(f)); }
int xShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
    if (int rc = fire(FaultyVfs::Op::shmMap, shimOf(f)->kind)) return rc;
    return innerOf(f)->pMethods->xShmMap(innerOf(f), region, size, extend, out);
}
int xShmLock(sqlite3_file* f, int offset, int n, int flags) {
    // Only taking a lock can fail; letting one go always works.
    if (flags & SQLITE_SHM_LOCK)
        if (int rc = fire(FaultyVfs::Op::shmLock, shimOf(f)->kind)) return rc;
    return innerOf(f)->pMethods->xShmLock(innerOf(f), offset, n, flags);
}
void xShmBarrier(sqlite3_file* f) { innerOf(f)->pMethods->xShmBarrier(innerOf(f)); }
int xShmUnmap(sqlite3_file* f, int deleteFlag) { return innerOf(f)->pMethods->xShmUnmap(innerOf(f), deleteFlag); }
int xFetch(sqlite3_file* f, sqlite3_int64 off, int n, void** out) {
    return innerOf(f)->pMethods->xFetch(innerOf(f), off, n, out);
}
int xUnfetch(sqlite3_file* f, sqlite3_int64 off, void* p) { return innerOf(f)->pMethods->xUnfetch(innerOf(f), off, p); }

// The entries follow the member order of sqlite3_io_methods. Version 3 tells SQLite that the
// shared-memory and fetch methods are present.
const sqlite3_io_methods shimMethods = {
    3,        xClose,      xRead,       xWrite,        xTruncate, xSync,      xFileSize,
    xLock,    xUnlock,     xCheckReservedLock, xFileControl, xSectorSize, xDeviceCharacteristics,
    xShmMap,  xShmLock,    xShmBarrier, xShmUnmap,     xFetch,    xUnfetch,
};

int xOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    ShimFile* file = shimOf(f);
    // The real file starts right behind the header, in the space that szOsFile reserves for both.
    file->inner = reinterpret_cast<sqlite3_file*>(file + 1);
    // Journals and temporary files become File::any, so a fault aimed at main or wal never hits
    // them.
    file->kind = (flags & SQLITE_OPEN_MAIN_DB) ? FaultyVfs::File::main
                 : (flags & SQLITE_OPEN_WAL)   ? FaultyVfs::File::wal
                                               : FaultyVfs::File::any;
    if ((flags & SQLITE_OPEN_MAIN_DB) && (flags & SQLITE_OPEN_READWRITE) &&
        fire(FaultyVfs::Op::openReadOnly, file->kind)) {
        // What the real VFS does for a file it may not write: open it read-only and say so.
        flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
    }
    // Zeroed so that pMethods reads as null if the real xOpen fails before setting it.
    std::memset(file->inner, 0, static_cast<std::size_t>(real->szOsFile));
    const int rc = real->xOpen(real, name, file->inner, flags, outFlags);
    // SQLite calls xClose even after a failed open if pMethods is set, so the shim mirrors whether
    // the real file wants that call.
    f->pMethods = file->inner->pMethods ? &shimMethods : nullptr;
    return rc;
}

int xDelete(sqlite3_vfs*, const char* name, int syncDir) { return real->xDelete(real, name, syncDir); }
int xAccess(sqlite3_vfs*, const char* name, int flags, int* out) { return real->xAccess(real, name, flags, out); }
int xFullPathname(sqlite3_vfs*, const char* name, int n, char* out) { return real->xFullPathname(real, name, n, out); }
int xSleep(sqlite3_vfs*, int microseconds) { return microseconds; }  // at once: no test waits on the clock

}  // namespace

FaultyVfs::FaultyVfs() {
    // Has to run before the shim is registered as default; afterwards this lookup would return the
    // shim, which would then forward to itself.
    real = sqlite3_vfs_find(nullptr);
    // The copy keeps the real VFS's path limit, its private data and the functions not replaced
    // below.
    shim = *real;
    shim.zName = "bowhold-faulty";
    shim.szOsFile = static_cast<int>(sizeof(ShimFile)) + real->szOsFile;
    shim.pNext = nullptr;
    shim.xOpen = xOpen;
    shim.xDelete = xDelete;
    shim.xAccess = xAccess;
    shim.xFullPathname = xFullPathname;
    shim.xSleep = xSleep;
    active = this;
    sqlite3_vfs_register(&shim, 1);
}

FaultyVfs::~FaultyVfs() {
    sqlite3_vfs_unregister(&shim);
    active = nullptr;
}

int FaultyVfs::fire(Op op, File file) {
    ++calls_[static_cast<std::size_t>(op)];
    // The countdown covers writes and syncs together: with dieAtWrite(3, code) two pass, and the
    // process ends before the third reaches the real file.
    if ((op == Op::write || op == Op::sync) && dieAt_ > 0 && --dieAt_ == 0) _exit(dieCode_);
    // Faults are tried in the order added and the first one able to answer wins; one that is still
    // skipping or used up leaves the call to those after it.
    for (Fault& fault : faults_) {
        if (fault.op != op || (fault.file != File::any && fault.file != file)) continue;
        // With skip 2 and times 1, matching calls one and two pass, the third fails, and later
        // ones pass again.
        if (fault.skip > 0) {
            --fault.skip;
            continue;
        }
        if (fault.times == 0) continue;
        // A negative count is never lowered, so it never runs out.
        if (fault.times > 0) --fault.times;
        ++given_;
        // The code of an openReadOnly fault may be left at 0, so 1 is returned to make xOpen's
        // test succeed.
        return op == Op::openReadOnly ? 1 : fault.code;
    }
    return 0;
}

}  // namespace testsupport
