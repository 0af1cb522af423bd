/*
 * Puts a VFS between SQLite and the system's own, and keeps in memory what a file held at its last
 * successful sync. Calls go from SQLite to the v_ and x_ functions, which pass them to the VFS or
 * file below; sync, open and delete also update the record. After cut() writes, truncations, syncs
 * and deletions report success and do nothing, and restart() rewrites the files from the record.
 * The state is one per process, so one PowerCut may live at a time.
 */
#include "support/power_cut.h"

#include <sqlite3.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>

namespace darsova::testing {
namespace {

// What the disk holds for each file seen: its content at its last sync (or as it was found when
// first opened), none when it would not be there after a cut.
struct Disk {
    // Guards the record, the off flag and the count. The pointer below is set before the layer is
    // registered and read without the lock.
    std::mutex mutex;
    // Open files keep pointers to the keys, which a map leaves in place as entries come and go.
    // Clearing it breaks them, so connections must be closed before that.
    std::map<std::string, std::optional<std::string>> synced;
    bool off = false;
    int syncs = 0;
    sqlite3_vfs* below = nullptr;
};
Disk& disk() {
    static Disk d;
    return d;
}

std::optional<std::string> content_of(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A file of this layer: the one below follows it in the same allocation. SQLite aligns that
// allocation to 8 bytes only, and so does this struct (two pointers): the file below stays as
// aligned as SQLite's own would be.
struct File {
    // Must stay the first member: SQLite hands back a sqlite3_file pointer, and as_file casts it
    // to the whole struct.
    sqlite3_file base;
    const std::string* path;  // a key of Disk::synced, or null for a file without a name
    sqlite3_file* below() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};
static_assert(sizeof(File) % 8 == 0, "the file below must stay 8-byte aligned");
File* as_file(sqlite3_file* f) {
    return reinterpret_cast<File*>(f);
}
// Takes the mutex itself, so it must not be called with the mutex held.
bool off() {
    const std::lock_guard lock(disk().mutex);
    return disk().off;
}

int x_close(sqlite3_file* f) {
    return as_file(f)->below()->pMethods->xClose(as_file(f)->below());
}
// Reads still reach the file after a cut, and see it without the dropped writes.
int x_read(sqlite3_file* f, void* out, int n, sqlite3_int64 at) {
    return as_file(f)->below()->pMethods->xRead(as_file(f)->below(), out, n, at);
}
int x_write(sqlite3_file* f, const void* data, int n, sqlite3_int64 at) {
    // Success is reported, so the program carries on as if the write had been made; an error would
    // send SQLite down its failure path instead.
    if (off()) return SQLITE_OK;
    return as_file(f)->below()->pMethods->xWrite(as_file(f)->below(), data, n, at);
}
int x_truncate(sqlite3_file* f, sqlite3_int64 size) {
    if (off()) return SQLITE_OK;
    return as_file(f)->below()->pMethods->xTruncate(as_file(f)->below(), size);
}
int x_sync(sqlite3_file* f, int flags) {
    File* file = as_file(f);
    if (off()) return SQLITE_OK;
    // The real sync comes first, and only its success changes the record. Write A, sync, write B,
    // cut, restart leaves A. The snapshot is of the whole file, and files without a name are
    // neither recorded nor counted.
    const int rc = file->below()->pMethods->xSync(file->below(), flags);
    if (rc == SQLITE_OK && file->path) {
        const std::lock_guard lock(disk().mutex);
        disk().synced[*file->path] = content_of(*file->path);
        ++disk().syncs;
    }
    return rc;
}
int x_file_size(sqlite3_file* f, sqlite3_int64* size) {
    return as_file(f)->below()->pMethods->xFileSize(as_file(f)->below(), size);
}
int x_lock(sqlite3_file* f, int level) {
    return as_file(f)->below()->pMethods->xLock(as_file(f)->below(), level);
}
int x_unlock(sqlite3_file* f, int level) {
    return as_file(f)->below()->pMethods->xUnlock(as_file(f)->below(), level);
}
int x_check_reserved(sqlite3_file* f, int* out) {
    return as_file(f)->below()->pMethods->xCheckReservedLock(as_file(f)->below(), out);
}
int x_file_control(sqlite3_file* f, int op, void* arg) {
    return as_file(f)->below()->pMethods->xFileControl(as_file(f)->below(), op, arg);
}
int x_sector_size(sqlite3_file* f) {
    return as_file(f)->below()->pMethods->xSectorSize(as_file(f)->below());
}
int x_device_characteristics(sqlite3_file* f) {
    return as_file(f)->below()->pMethods->xDeviceCharacteristics(as_file(f)->below());
}
int x_shm_map(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
    return as_file(f)->below()->pMethods->xShmMap(as_file(f)->below(), region, size, extend, out);
}
int x_shm_lock(sqlite3_file* f, int offset, int n, int flags) {
    return as_file(f)->below()->pMethods->xShmLock(as_file(f)->below(), offset, n, flags);
}
void x_shm_barrier(sqlite3_file* f) {
    as_file(f)->below()->pMethods->xShmBarrier(as_file(f)->below());
}
// After a cut the index file is kept here, and restart() unlinks it.
int x_shm_unmap(sqlite3_file* f, int remove) {
    // The index is memory: it never survives the cut, whatever this asks.
    return as_file(f)->below()->pMethods->xShmUnmap(as_file(f)->below(), off() ? 0 : remove);
}
int x_fetch(sqlite3_file* f, sqlite3_int64 at, int n, void** out) {
    return as_file(f)->below()->pMethods->xFetch(as_file(f)->below(), at, n, out);
}
int x_unfetch(sqlite3_file* f, sqlite3_int64 at, void* p) {
    return as_file(f)->below()->pMethods->xUnfetch(as_file(f)->below(), at, p);
}

// The entries follow the order of SQLite's struct. Version 3 announces the shared-memory and fetch
// calls, which the wrappers pass on without testing for them, so the file below must have them
// too.
const sqlite3_io_methods kMethods = {3,
                                     x_close,
                                     x_read,
                                     x_write,
                                     x_truncate,
                                     x_sync,
                                     x_file_size,
                                     x_lock,
                                     x_unlock,
                                     x_check_reserved,
                                     x_file_control,
                                     x_sector_size,
                                     x_device_characteristics,
                                     x_shm_map,
                                     x_shm_lock,
                                     x_shm_barrier,
                                     x_shm_unmap,
                                     x_fetch,
                                     x_unfetch};

sqlite3_vfs* below() {
    return disk().below;
}

int v_open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* out_flags) {
    File* file = as_file(f);
    file->path = nullptr;
    // Asked before the open, which may itself create the file.
    const bool existed = name && ::access(name, F_OK) == 0;
    const int rc = below()->xOpen(below(), name, file->below(), flags, out_flags);
    if (rc != SQLITE_OK) {
        // SQLite calls xClose on a file whose methods are set, even when its open failed, so they
        // must be null here.
        f->pMethods = nullptr;
        return rc;
    }
    f->pMethods = &kMethods;
    if (name) {
        const std::lock_guard lock(disk().mutex);
        // A file opened again keeps its first entry, or content written but not synced would pass
        // for synced. A file created by this open starts with none, also after a cut, and
        // restart() removes it unless a sync came in between.
        auto [it, added] = disk().synced.try_emplace(name);
        // Found on the disk before it was first seen here: it was there whole.
        if (added && existed) it->second = content_of(name);
        file->path = &it->first;
    }
    return SQLITE_OK;
}
// A deletion made below counts as on the disk at once, whatever sync_dir says. One dropped after
// the cut leaves the file: a synced rollback journal is then still there for the next start to
// roll back from.
int v_delete(sqlite3_vfs*, const char* name, int sync_dir) {
    if (off()) return SQLITE_OK;
    const int rc = below()->xDelete(below(), name, sync_dir);
    if (rc == SQLITE_OK) {
        const std::lock_guard lock(disk().mutex);
        disk().synced[name] = std::nullopt;
    }
    return rc;
}
int v_access(sqlite3_vfs*, const char* name, int flags, int* out) {
    return below()->xAccess(below(), name, flags, out);
}
int v_full_pathname(sqlite3_vfs*, const char* name, int n, char* out) {
    return below()->xFullPathname(below(), name, n, out);
}
void* v_dl_open(sqlite3_vfs*, const char* name) {
    return below()->xDlOpen(below(), name);
}
void v_dl_error(sqlite3_vfs*, int n, char* out) {
    below()->xDlError(below(), n, out);
}
// A function that returns a pointer to a function, written out without a typedef.
void (*v_dl_sym(sqlite3_vfs*, void* handle, const char* symbol))(void) {
    return below()->xDlSym(below(), handle, symbol);
}
void v_dl_close(sqlite3_vfs*, void* handle) {
    below()->xDlClose(below(), handle);
}
int v_randomness(sqlite3_vfs*, int n, char* out) {
    return below()->xRandomness(below(), n, out);
}
int v_sleep(sqlite3_vfs*, int us) {
    return below()->xSleep(below(), us);
}
int v_current_time(sqlite3_vfs*, double* out) {
    return below()->xCurrentTime(below(), out);
}
int v_last_error(sqlite3_vfs*, int n, char* out) {
    return below()->xGetLastError(below(), n, out);
}
int v_current_time_64(sqlite3_vfs*, sqlite3_int64* out) {
    return below()->xCurrentTimeInt64(below(), out);
}
// System calls belong to the VFS below, so one replaced through this layer is replaced there.
int v_set_system_call(sqlite3_vfs*, const char* name, sqlite3_syscall_ptr call) {
    return below()->xSetSystemCall(below(), name, call);
}
sqlite3_syscall_ptr v_get_system_call(sqlite3_vfs*, const char* name) {
    return below()->xGetSystemCall(below(), name);
}
const char* v_next_system_call(sqlite3_vfs*, const char* name) {
    return below()->xNextSystemCall(below(), name);
}

// Static because SQLite keeps the pointer it is given at registration, and the destructor needs
// the same address to unregister it.
sqlite3_vfs& layer() {
    static sqlite3_vfs vfs{};
    return vfs;
}

}  // namespace

PowerCut::PowerCut() {
    Disk& d = disk();
    // Must come before the registration: afterwards the default is this layer, which would then
    // call itself without end.
    d.below = sqlite3_vfs_find(nullptr);
    if (!d.below) throw std::runtime_error("no default VFS");
    sqlite3_vfs& v = layer();
    v = sqlite3_vfs{};
    v.iVersion = 3;
    // SQLite allocates this many bytes per file, which must hold File and the file below right
    // after it: with a 16-byte File and 120 bytes below, 136.
    v.szOsFile = static_cast<int>(sizeof(File)) + d.below->szOsFile;
    v.mxPathname = d.below->mxPathname;
    v.zName = "darsova_power_cut";
    v.xOpen = v_open;
    v.xDelete = v_delete;
    v.xAccess = v_access;
    v.xFullPathname = v_full_pathname;
    v.xDlOpen = v_dl_open;
    v.xDlError = v_dl_error;
    v.xDlSym = v_dl_sym;
    v.xDlClose = v_dl_close;
    v.xRandomness = v_randomness;
    v.xSleep = v_sleep;
    v.xCurrentTime = v_current_time;
    v.xGetLastError = v_last_error;
    v.xCurrentTimeInt64 = v_current_time_64;
    v.xSetSystemCall = v_set_system_call;
    v.xGetSystemCall = v_get_system_call;
    v.xNextSystemCall = v_next_system_call;
    {
        const std::lock_guard lock(d.mutex);
        d.synced.clear();
        d.off = false;
        d.syncs = 0;
    }
    if (sqlite3_vfs_register(&v, 1) != SQLITE_OK) throw std::runtime_error("cannot register the VFS");
}

PowerCut::~PowerCut() {
    sqlite3_vfs_unregister(&layer());
    // Registering the earlier VFS again with 1 makes it the default; otherwise SQLite would choose
    // among those left.
    sqlite3_vfs_register(disk().below, 1);
    const std::lock_guard lock(disk().mutex);
    disk().synced.clear();
    disk().off = false;
}

// Only the flag changes: what was written before without a sync stays visible in the files until
// restart().
void PowerCut::cut() {
    const std::lock_guard lock(disk().mutex);
    disk().off = true;
}

void PowerCut::restart() {
    const std::lock_guard lock(disk().mutex);
    // The files are changed directly, not through SQLite, so the off flag does not hold these
    // writes back.
    for (const auto& [path, content] : disk().synced) {
        ::unlink((path + "-shm").c_str());
        // None means never synced since it was made, or deleted before the cut.
        if (!content) {
            ::unlink(path.c_str());
            continue;
        }
        // Removed by the program itself since (a working copy), not through this layer.
        if (::access(path.c_str(), F_OK) != 0) continue;
        // Truncating drops what was added since the sync: a file of 8192 bytes that had 4096 at
        // its last sync is 4096 long again. A failure throws before the record is cleared, and the
        // layer stays off.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(content->data(), static_cast<std::streamsize>(content->size()));
        if (!out) throw std::runtime_error("cannot put back " + path);
    }
    // The next open records the files afresh, as found. The count of syncs is kept, since it runs
    // from construction.
    disk().synced.clear();
    disk().off = false;
}

int PowerCut::syncs() const {
    const std::lock_guard lock(disk().mutex);
    return disk().syncs;
}

}  // namespace darsova::testing
