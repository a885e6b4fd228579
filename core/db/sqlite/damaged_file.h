#pragma once

#include "core/db/repair_report.h"
#include "core/db/sqlite/row_salvage.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

class QTemporaryDir;
struct sqlite3;
struct sqlite3_file;

namespace formdesk {

class SqliteConnection;

// The damaged file's bytes, read while no other program writes it, and what
// the rebuild reads of them: a copy kept beside the file, opened as it is,
// or with its header mended when SQLite refuses its first page.
namespace repair {

// Where the header keeps the change counter, which every save counts on.
inline constexpr qint64 kChangeCounterOffset = 24;

// The four bytes at `offset` as a big-endian number; 0 past the end.
quint32 bigEndianAt(const QByteArray& bytes, qint64 offset);

// The change counter as the file holds it now; read through the handle of
// `connection`, which holds the lock.
std::optional<quint32> changeCounterOf(const SqliteConnection& connection);

// The damaged file taken for writing: other programs read it, none writes it
// until the lock is let go. Its bytes are read through SQLite's own handle:
// a descriptor of ours closed on the file would drop the locks that other
// connections of this program hold on it. The handle runs no statement:
// SQLite reads nothing of the file, and plays no journal back, before the
// locks are held.
class HeldFile {
public:
    // Waits a while for another program that holds the file.
    explicit HeldFile(const QString& path);
    ~HeldFile();
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;

    // The whole file; nothing when it is not held or cannot be read.
    std::optional<QByteArray> bytes() const;
    void release();

private:
    int take();

    sqlite3* handle_ = nullptr;
    sqlite3_file* file_ = nullptr;
    int refused_ = 0;
    bool held_ = false;
};

// Writes a new file that only its owner may read; false, and no file, when
// the name is taken or the bytes cannot all be written.
bool writeForOwnerOnly(const QString& path, const QByteArray& bytes);

QString folderOf(const QString& path);

// The kept copy is on the disk, under its name, before the damaged file
// changes: a power loss then loses neither.
bool keepOnDisk(const QString& copy);

QByteArray readFileOrNothing(const QString& path);

bool startsAsSqlite(const QByteArray& bytes);

// The header with a page size put in and the values every file of ours has;
// the page count is left to the file's size. Fewer than 100 bytes stay as
// they are.
QByteArray withHeaderFor(QByteArray bytes, int pageSize);

// What the rebuild reads: the kept copy, or when SQLite refuses its first
// page, a copy with the header mended.
struct Source {
    std::shared_ptr<SqliteConnection> connection;
    std::vector<SchemaEntry> schema;
    QString mended;
    ~Source();
};

// Opens the kept copy of the damaged `bytes`; when no schema can be read
// from it, a copy of them in `work` with the header mended for the file's
// page size: the one under which the schema's tree checks whole, or when
// none does, the first under which the schema can be read. Nothing when no
// schema can be read either way.
std::unique_ptr<Source> openSource(const QString& keptCopy, const QByteArray& bytes,
                                   const QTemporaryDir& work);

// The pages SQLite's check names, and the part the header counts that the
// file no longer holds.
std::vector<RepairReport::ByteRange> unreadableParts(const SqliteConnection& source,
                                                     const QByteArray& bytes);

} // namespace repair
} // namespace formdesk
