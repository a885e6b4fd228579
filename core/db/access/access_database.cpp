/*
 * Opens an Access database file and serves it for reading. Tables are looked up in the shared
 * file, and each is filtered by its criteria and handed out as a recordset built from the file,
 * the table and the filter. Any attempt to begin or commit a transaction throws.
 */
#include "core/db/access/access_database.h"

#include "core/db/access/access_file.h"
#include "core/db/access/access_recordset.h"

namespace formdesk {

AccessDatabase::AccessDatabase(std::shared_ptr<AccessFile> file) : file_(std::move(file)) {}

AccessDatabase::~AccessDatabase() = default;

std::unique_ptr<AccessDatabase> AccessDatabase::open(const QString& path)
{
    return std::unique_ptr<AccessDatabase>(new AccessDatabase(AccessFile::open(path)));
}

QString AccessDatabase::path() const
{
    return file_->path();
}

QStringList AccessDatabase::tableNames() const
{
    return file_->tableNames();
}

std::unique_ptr<Recordset> AccessDatabase::openTable(const QString& table, const Criteria& criteria)
{
    std::unique_ptr<AccessTable> found = file_->openTable(table);
    // An unknown table name throws with the table and the file path instead of returning null.
    if (!found)
        throw DbError::noSuchTable(table, path());
    // The filter is built against the table before both move into the recordset.
    AccessFilter filter(*found, criteria);
    return std::make_unique<AccessRecordset>(file_, std::move(found), std::move(filter));
}

// A transaction is only begun to write.
void AccessDatabase::beginTransaction()
{
    // The read-only error from the file is thrown, so no write can start through this database.
    throw file_->readOnly();
}

void AccessDatabase::commitTransaction()
{
    throw file_->readOnly();
}

} // namespace formdesk
