/*
 * Supplies the shared defaults behind the engines' record sets and databases, the lookup of a
 * file's name without regard to case, and the reopening of a DataControl. The write methods of a
 * set refuse with readOnlyError(), so a set that is only read needs to override nothing. The bulk
 * reads work in layers: forEachRow hands over what readAll returns, Database::readRows goes
 * through openTable and forEachRow, and distinctValues goes through readRows.
 */
#include "core/db/database.h"

#include "core/db/server_uri.h"
#include "core/db/shared/column_values.h"

#include <QDir>
#include <QFileInfo>

#include <atomic>

namespace formdesk {

namespace {

// The counter is atomic, so sets made on different threads get distinct identities. The
// pre-increment makes the first identity 1, so no set takes 0, the value of a Bookmark that
// belongs to no set.
quint64 newRecordsetIdentity()
{
    static std::atomic<quint64> last{0};
    return ++last;
}

} // namespace

Recordset::Recordset() : identity_(newRecordsetIdentity()) {}

QString Recordset::text(const QString& column) const
{
    const QVariant v = value(column);
    return v.isNull() ? QString() : v.toString();
}

// This default reads the whole table through readAll before it hands over the first row, so it
// holds a copy of every row at once.
void Recordset::forEachRow(const QStringList& columns,
                           const std::function<void(RowValues&)>& take) const
{
    for (RowValues& row : readAll(columns))
        take(row);
}

// Each column is read by its own value() call, one read per column.
std::vector<QVariant> Recordset::currentValues(const QStringList& columns) const
{
    std::vector<QVariant> values;
    values.reserve(static_cast<std::size_t>(columns.size()));
    for (const QString& column : columns)
        values.push_back(value(column));
    return values;
}

QString Recordset::textRequired(const QString& column) const
{
    const QVariant v = value(column);
    if (v.isNull())
        throw DbError(dberr::NullAsText, QStringLiteral("Invalid use of Null"));
    return v.toString();
}

void Recordset::addNew()
{
    throw readOnlyError();
}

void Recordset::edit()
{
    throw readOnlyError();
}

// The column check comes first, so an unknown column throws NoSuchField rather than the read-only
// error.
void Recordset::setValue(const QString& column, const QVariant&)
{
    requireColumn(column);
    throw readOnlyError();
}

void Recordset::update()
{
    throw readOnlyError();
}

void Recordset::cancelUpdate()
{
    // Nothing can be pending on a set that is only read.
    throw DbError::updateWithoutEdit();
}

void Recordset::deleteCurrent()
{
    throw readOnlyError();
}

Bookmark Recordset::lastModified() const
{
    throw DbError::invalidBookmark();
}

std::unique_ptr<Database> Database::attach(const QString&, const QString&)
{
    throw DbError::readOnly(path());
}

void Database::keepOnce(const FileUpkeep&) noexcept {}

std::vector<QVariant> Database::distinctValues(const QString& table, const QString& column)
{
    FirstOfEachText values;
    // Only the one column is asked for, so values[0] is always that column's value, moved into the
    // collector in key order.
    readRows(table, {column},
             [&values](RowValues& row) { values.offer(std::move(row.values[0])); });
    return values.take();
}

void Database::holdKeyUntilCommit(const QString&) {}

// An engine that cannot read the keys behind the set reads them at once, by opening the table as
// usual.
std::unique_ptr<Recordset> Database::openTableKeysBehind(const QString& table)
{
    return openTable(table);
}

QStringList Database::columnNames(const QString& table)
{
    return openTable(table)->columns();
}

QString Database::changeMark(const QString& /*table*/)
{
    // The empty mark stands for "the engine cannot tell".
    return {};
}

void Database::readRows(const QString& table, const QStringList& columns,
                        const std::function<void(RowValues&)>& take)
{
    openTable(table)->forEachRow(columns, [&take](RowValues& row) {
        // Rows from readRows belong to no record set, and no set has identity 0, so any set's
        // setBookmark refuses these bookmarks.
        row.mark.set = 0;
        take(row);
    });
}

QString resolveCaseInsensitive(const QString& path)
{
    // A path on the server is returned unchanged, with no lookup in a folder.
    if (serverFileOf(path))
        return path;
    const QFileInfo file(path);
    if (file.exists())
        return path;
    const QDir folder = file.dir();
    if (!folder.exists())
        return path;
    // Names come sorted, so when several entries differ only in case, the first in name order
    // wins. For example, "Logs.DB" asked for in a folder holding "logs.db" gives the folder part
    // plus "logs.db".
    const QStringList names = folder.entryList(
        QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    // Keep the folder as the caller wrote it; only the name changes.
    const QString folderPart = path.left(path.size() - file.fileName().size());
    for (const QString& name : names)
        if (name.compare(file.fileName(), Qt::CaseInsensitive) == 0)
            return folderPart + name;
    return path;
}

void DataControl::refresh()
{
    // A failed refresh leaves the control closed rather than on the old file.
    recordset_.reset();
    database_.reset();
    database_ = Database::openDataFile(databaseName_);
    recordset_ = database_->openTable(recordSource_);
}

Recordset& DataControl::recordset()
{
    if (!recordset_)
        throw DbError::noCurrentRecord();
    return *recordset_;
}

} // namespace formdesk
