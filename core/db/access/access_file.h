#pragma once

#include "core/db/access/access_values.h"
#include "core/db/db_error.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace formdesk {

// The start of a file as an Access file names itself: the engine at byte 4
// ("Standard Jet DB" or "Standard ACE DB"; None for any other file), the
// engine's version and the file's size. A file that cannot be read names no
// engine.
struct AccessHeader {
    enum class Engine { None, Jet, Ace };
    Engine engine = Engine::None;
    int version = 0;
    qint64 size = 0;
};
AccessHeader readAccessHeader(const QString& path);

struct AccessColumn {
    QString name;
    int type = 0; // JetType
    ColumnKind kind = ColumnKind::Other;
};

// One row as it lies on its page; each value is read when asked for.
class AccessRow {
public:
    // Null as an invalid QVariant; a Yes/No column is never Null. Throws
    // Damaged when the value's bytes are damaged.
    virtual QVariant value(int column) const = 0;

protected:
    ~AccessRow() = default;
};

class AccessTable;

// An Access (Jet 3, Jet 4 or ACE) file opened read-only through libmdb. The
// file is never written: libmdb opens it for reading only.
class AccessFile {
public:
    // Throws InvalidPath (no folder), FileNotFound (no file), Damaged (damaged or cut short,
    // naming the file first in the description) or, for an ACE file that
    // cannot be read, UnrecognizedFormat.
    static std::shared_ptr<AccessFile> open(const QString& path);
    ~AccessFile();
    AccessFile(const AccessFile&) = delete;
    AccessFile& operator=(const AccessFile&) = delete;

    const QString& path() const;
    // The user tables in the order of the file's catalog.
    QStringList tableNames() const;
    // The table named `name` without regard to case; nullptr when there is
    // none. Throws Damaged when its definition is damaged.
    std::unique_ptr<AccessTable> openTable(const QString& name) const;

    DbError damaged() const;
    DbError readOnly() const;

    struct Impl;

private:
    explicit AccessFile(std::shared_ptr<Impl> impl);
    std::shared_ptr<Impl> impl_;
};

// The definition of one table and the reading of its rows. A row's key
// names its place in the file (page and slot) and stays the same while the
// row is not moved.
class AccessTable {
public:
    // Return false to stop the walk.
    using Visit = std::function<bool(qint64 key, const AccessRow& row)>;

    ~AccessTable();
    AccessTable(const AccessTable&) = delete;
    AccessTable& operator=(const AccessTable&) = delete;

    const QString& name() const;
    const std::vector<AccessColumn>& columns() const { return columns_; }
    QStringList columnNames() const;
    // The index of `column` without regard to case, or -1.
    int indexOf(const QString& column) const;
    // Throws NoSuchField for an unknown column.
    int requireIndex(const QString& column) const;

    // Every row in stored order. Throws Damaged when a row or a page of the
    // table is damaged.
    void forEachRow(const Visit& visit) const;
    // The number of rows the table's definition holds: Access keeps it with
    // every row added or deleted. A walk that finds another number missed
    // rows or found stray ones.
    qint64 definedRowCount() const;
    // The keys of every row in stored order, without reading the rows.
    std::vector<qint64> keys() const;
    // Reads the row of `key`; false when it is no longer there (deleted or
    // moved by another program). Throws Damaged when it is damaged.
    bool readRow(qint64 key, const std::function<void(const AccessRow& row)>& visit) const;
    // Whether the row of `key` is still there.
    bool hasRow(qint64 key) const;

    struct Impl;

private:
    friend class AccessFile;
    AccessTable(std::unique_ptr<Impl> impl, std::vector<AccessColumn> columns);

    std::unique_ptr<Impl> impl_;
    std::vector<AccessColumn> columns_;
};

} // namespace formdesk
