/*
 * Builds an SQLite VFS shim from three function-local statics: the default VFS found at install,
 * the registered copy of it, and an atomic nanosecond total. install() copies the real VFS and
 * replaces only open and delete. It also enlarges the handle size so each handle holds a File
 * header followed by the real layer's own handle. open() points the header at that trailing handle
 * and installs a shared forwarding method table in which only xSync adds time. Connections opened
 * before install() keep the earlier VFS and are not timed.
 */
#pragma once

// The time SQLite spends waiting for the disk, counted in this process: a
// file layer of SQLite's own kind in front of the default one, made the
// default, times each flush (a file's xSync, and a journal's removal that
// syncs its folder) and passes everything else through unchanged. A command
// that writes is then timed whole and without its flushes.
#include <QElapsedTimer>

#include <sqlite3.h>

#include <atomic>
#include <cstdint>

namespace formdesk::bench {

class TimedSync {
public:
    // Puts the timing layer in front of the default one; connections opened
    // afterwards go through it. Once per process, before any connection.
    static void install()
    {
        // Later calls must do nothing. Otherwise sqlite3_vfs_find would return this layer itself,
        // and open would end up calling itself.
        static bool installed = false;
        if (installed)
            return;
        installed = true;
        real() = sqlite3_vfs_find(nullptr);
        sqlite3_vfs& timing = layer();
        timing = *real(); // the real layer's own methods take this copy as theirs
        // If the real layer needs N bytes per file, SQLite now allocates sizeof(File) + N, and the
        // real handle lives in the tail.
        timing.szOsFile = static_cast<int>(sizeof(File)) + real()->szOsFile;
        timing.zName = "formdesk-timed-sync";
        timing.xOpen = open;
        timing.xDelete = remove;
        // The 1 makes this the default VFS, so opens that name no VFS go through it.
        sqlite3_vfs_register(&timing, 1);
    }

    // Milliseconds spent flushing since the process started.
    static double flushedMs()
    {
        // The total is only added to and read, so relaxed order is used. 2,500,000 ns reads as 2.5
        // ms.
        return static_cast<double>(nanoseconds().load(std::memory_order_relaxed)) / 1e6;
    }

private:
    // base must stay the first member, because SQLite's sqlite3_file* is cast to File* throughout.
    struct File {
        sqlite3_file base;
        sqlite3_file* real;
    };

    static sqlite3_vfs*& real()
    {
        static sqlite3_vfs* vfs = nullptr;
        return vfs;
    }
    static sqlite3_vfs& layer()
    {
        static sqlite3_vfs vfs{};
        return vfs;
    }
    static std::atomic<std::int64_t>& nanoseconds()
    {
        static std::atomic<std::int64_t> total{0};
        return total;
    }
    // Counts the call's time whether it succeeds or fails, and returns its result code unchanged.
    template <typename Work> static int timedFlush(Work work)
    {
        QElapsedTimer timer;
        timer.start();
        const int rc = work();
        nanoseconds().fetch_add(timer.nsecsElapsed(), std::memory_order_relaxed);
        return rc;
    }
    static sqlite3_file* inner(sqlite3_file* file) { return reinterpret_cast<File*>(file)->real; }

    static int open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags,
                    int* outFlags)
    {
        auto* wrapped = reinterpret_cast<File*>(file);
        // wrapped + 1 is the first byte past the header, the space reserved by the enlarged
        // szOsFile.
        wrapped->real = reinterpret_cast<sqlite3_file*>(wrapped + 1);
        const int rc = real()->xOpen(real(), name, wrapped->real, flags, outFlags);
        // When the real open leaves no methods, none are set here either, so SQLite does not call
        // close on a handle the real layer never opened.
        wrapped->base.pMethods = wrapped->real->pMethods ? &methods() : nullptr;
        return rc;
    }
    static int remove(sqlite3_vfs*, const char* name, int syncFolder)
    {
        // A delete without a folder sync passes through untimed. With syncFolder set, the whole
        // delete, removal included, counts as flush time.
        if (!syncFolder)
            return real()->xDelete(real(), name, syncFolder);
        return timedFlush([&] { return real()->xDelete(real(), name, syncFolder); });
    }

    static const sqlite3_io_methods& methods()
    {
        // Built once on first use and shared by every wrapped file. Version 3 declares the
        // shared-memory and memory-map entries, which are forwarded like the rest.
        static const sqlite3_io_methods passing = [] {
            sqlite3_io_methods m{};
            m.iVersion = 3;
            // Closing the real handle is all a close needs, because the header and the real handle
            // share one allocation owned by SQLite.
            m.xClose = [](sqlite3_file* f) { return inner(f)->pMethods->xClose(inner(f)); };
            m.xRead = [](sqlite3_file* f, void* buffer, int amount, sqlite3_int64 offset) {
                return inner(f)->pMethods->xRead(inner(f), buffer, amount, offset);
            };
            m.xWrite = [](sqlite3_file* f, const void* buffer, int amount, sqlite3_int64 offset) {
                return inner(f)->pMethods->xWrite(inner(f), buffer, amount, offset);
            };
            m.xTruncate = [](sqlite3_file* f, sqlite3_int64 size) {
                return inner(f)->pMethods->xTruncate(inner(f), size);
            };
            // The only method entry that adds to the total.
            m.xSync = [](sqlite3_file* f, int flags) {
                return timedFlush([&] { return inner(f)->pMethods->xSync(inner(f), flags); });
            };
            m.xFileSize = [](sqlite3_file* f, sqlite3_int64* size) {
                return inner(f)->pMethods->xFileSize(inner(f), size);
            };
            m.xLock = [](sqlite3_file* f, int level) {
                return inner(f)->pMethods->xLock(inner(f), level);
            };
            m.xUnlock = [](sqlite3_file* f, int level) {
                return inner(f)->pMethods->xUnlock(inner(f), level);
            };
            m.xCheckReservedLock = [](sqlite3_file* f, int* out) {
                return inner(f)->pMethods->xCheckReservedLock(inner(f), out);
            };
            m.xFileControl = [](sqlite3_file* f, int op, void* arg) {
                return inner(f)->pMethods->xFileControl(inner(f), op, arg);
            };
            m.xSectorSize = [](sqlite3_file* f) {
                return inner(f)->pMethods->xSectorSize(inner(f));
            };
            m.xDeviceCharacteristics = [](sqlite3_file* f) {
                return inner(f)->pMethods->xDeviceCharacteristics(inner(f));
            };
            m.xShmMap = [](sqlite3_file* f, int region, int size, int extend, void volatile** at) {
                return inner(f)->pMethods->xShmMap(inner(f), region, size, extend, at);
            };
            m.xShmLock = [](sqlite3_file* f, int offset, int n, int flags) {
                return inner(f)->pMethods->xShmLock(inner(f), offset, n, flags);
            };
            m.xShmBarrier = [](sqlite3_file* f) { inner(f)->pMethods->xShmBarrier(inner(f)); };
            m.xShmUnmap = [](sqlite3_file* f, int remove) {
                return inner(f)->pMethods->xShmUnmap(inner(f), remove);
            };
            m.xFetch = [](sqlite3_file* f, sqlite3_int64 offset, int amount, void** at) {
                return inner(f)->pMethods->xFetch(inner(f), offset, amount, at);
            };
            m.xUnfetch = [](sqlite3_file* f, sqlite3_int64 offset, void* at) {
                return inner(f)->pMethods->xUnfetch(inner(f), offset, at);
            };
            return m;
        }();
        return passing;
    }
};

} // namespace formdesk::bench
