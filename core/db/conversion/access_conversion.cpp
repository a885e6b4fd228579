#include "core/db/conversion/access_conversion.h"

#include "core/db/access/access_file.h"
#include "core/db/database.h"
#include "core/db/database_files.h"
#include "core/db/sqlite/sqlite_connection.h"
#include "core/db/sqlite/sqlite_table.h"
#include "core/platform/dates.h"
#include "core/platform/lock_file.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace formdesk {

namespace {

QString declaredType(int jetType)
{
    switch (kindOfJetType(jetType)) {
    case ColumnKind::Text: return QStringLiteral("TEXT");
    case ColumnKind::Integer: return QStringLiteral("INTEGER");
    case ColumnKind::Real: return QStringLiteral("REAL");
    case ColumnKind::Boolean: return QStringLiteral("BOOLEAN");
    case ColumnKind::Date: return QStringLiteral("DATE");
    case ColumnKind::Other: break;
    }
    return QStringLiteral("BLOB");
}

// A value as the target column keeps it. A date goes into a text column as
// the boxes show dates, a time of day kept beside it; a date column keeps
// the day only, as the programs compare dates; a value the column's kind
// cannot take is kept as it is rather than lost.
QVariant storedFor(const QVariant& value, ColumnKind kind)
{
    if (value.isNull())
        return QVariant();
    const bool dateTime = value.typeId() == QMetaType::QDateTime;
    if (kind == ColumnKind::Text && (dateTime || value.typeId() == QMetaType::QDate)) {
        const QDate day = dateTime ? value.toDateTime().date() : value.toDate();
        QString text = formatDate(day);
        if (dateTime)
            text +=
                QLatin1Char(' ') + value.toDateTime().time().toString(QStringLiteral("hh:mm:ss"));
        return text;
    }
    try {
        return toStoredValue(value, kind);
    } catch (const DbError&) {
        return toStoredValue(value);
    }
}

DbError conversionFailure(const QString& path, const QString& why, int number = dberr::General)
{
    return DbError(number, QStringLiteral("%1 could not be converted: %2").arg(path, why), path);
}

// The target table for `table`: the one the schema made (gaining the columns
// it lacks, its delivered rows removed) or a new one like the old. Returns
// the kind of the target column for each old column.
std::vector<ColumnKind> prepareTarget(SqliteConnection& target, const AccessTable& table)
{
    std::optional<SqliteTable> known = SqliteTable::find(target, table.name());
    if (!known) {
        QStringList columns;
        for (const AccessColumn& column : table.columns())
            columns << quoteIdentifier(column.name) + QLatin1Char(' ') + declaredType(column.type);
        target.execute(QStringLiteral("CREATE TABLE %1 (%2)")
                           .arg(quoteIdentifier(table.name()), columns.join(QLatin1String(", "))));
    } else {
        for (const AccessColumn& column : table.columns())
            if (known->indexOf(column.name) < 0)
                target.execute(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3")
                                   .arg(known->quotedName(), quoteIdentifier(column.name),
                                        declaredType(column.type)));
        target.execute(QStringLiteral("DELETE FROM %1").arg(known->quotedName()));
    }
    const SqliteTable made = *SqliteTable::find(target, table.name());
    std::vector<ColumnKind> kinds;
    for (const AccessColumn& column : table.columns())
        kinds.push_back(made.columns()[static_cast<size_t>(made.requireIndex(column.name))].kind);
    return kinds;
}

int countRows(const SqliteConnection& target, const QString& table)
{
    SqliteStatement count(target,
                          QStringLiteral("SELECT count(*) FROM %1").arg(quoteIdentifier(table)));
    return count.next() ? static_cast<int>(count.integer(0)) : -1;
}

ConvertedTable copyTable(SqliteConnection& target, const AccessTable& table)
{
    const std::vector<ColumnKind> kinds = prepareTarget(target, table);
    QStringList names;
    QStringList parameters;
    for (const AccessColumn& column : table.columns()) {
        names << quoteIdentifier(column.name);
        parameters << QStringLiteral("?%1").arg(parameters.size() + 1);
    }
    SqliteStatement insert(target,
                           QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                               .arg(quoteIdentifier(table.name()), names.join(QLatin1String(", ")),
                                    parameters.join(QLatin1String(", "))));
    int copied = 0;
    table.forEachRow([&](qint64, const AccessRow& row) {
        for (size_t i = 0; i < kinds.size(); ++i)
            insert.bind(static_cast<int>(i) + 1,
                        storedFor(row.value(static_cast<int>(i)), kinds[i]));
        insert.run();
        ++copied;
        return true;
    });
    // Held against the count Access keeps in the table's definition, which
    // the walk of the pages does not read, and the new file's own count.
    const qint64 defined = table.definedRowCount();
    const int now = countRows(target, table.name());
    if (copied != defined || now != defined)
        throw DbError(dberr::General,
                      QStringLiteral("table %1 has %2 rows by its definition, %3 were read and "
                                     "the new file has %4.")
                          .arg(table.name())
                          .arg(defined)
                          .arg(copied)
                          .arg(now));
    return {table.name(), now};
}

std::vector<ConvertedTable> copyAll(const AccessFile& source, SqliteConnection& target,
                                    const QString& ownSchema)
{
    std::vector<ConvertedTable> tables;
    target.execute(QStringLiteral("BEGIN IMMEDIATE"));
    if (!ownSchema.isEmpty())
        target.execute(ownSchema);
    for (const QString& name : source.tableNames()) {
        const std::unique_ptr<AccessTable> table = source.openTable(name);
        if (!table)
            throw source.damaged();
        tables.push_back(copyTable(target, *table));
    }
    target.execute(QStringLiteral("COMMIT"));
    return tables;
}

// Builds the new file inside `work`, a folder of its owner's only in the data
// folder, so that nobody can put a link where it is built; returns its
// name.
QString buildConverted(const AccessFile& source, const QString& path, const QString& ownSchema,
                       const QTemporaryDir& work, std::vector<ConvertedTable>& tables)
{
    if (!work.isValid())
        throw conversionFailure(path, QStringLiteral("no new file can be written in its folder."));
    const QString built = work.filePath(QFileInfo(path).fileName());
    try {
        tables = copyAll(source, *SqliteConnection::create(built), ownSchema);
    } catch (const DbError& error) {
        throw conversionFailure(path, error.description(), error.number());
    }
    // It opens for every desk the old one opened for.
    takeAccessOf(path, built);
    if (!syncToDisk(built))
        throw conversionFailure(path, QStringLiteral("the new file could not be written."));
    return built;
}

// The conversion's lock beside the file, held while it lasts: another
// program converting the same file at once finds it.
std::unique_ptr<LockFile> conversionLock(const QString& path)
{
    std::unique_ptr<LockFile> lock;
    switch (LockFile::take(conversionLockName(path), lock)) {
    case LockFile::Outcome::Taken: return lock;
    case LockFile::Outcome::HeldByAnother:
        throw conversionFailure(
            path,
            QStringLiteral("another program, on this computer or another one, is converting it "
                           "at this moment (%1 is held). Try again when it has finished.")
                .arg(QFileInfo(conversionLockName(path)).fileName()),
            dberr::Locked);
    case LockFile::Outcome::CannotBeMade: break;
    }
    throw conversionFailure(path, QStringLiteral("no lock file can be made in its folder."));
}

// Whether the file is one of this program's own (SQLite) files by now.
bool isConverted(const QString& path)
{
    return readFileStart(path, 16) == QByteArray("SQLite format 3", 16);
}

// The old file under a second name: a hard link to it or, where the folder
// has none, a copy. Its name never leaves the old file meanwhile.
QString keepOldFile(const QString& path)
{
    const QString kept = keptCopyName(path, QStringLiteral("access"));
    const bool made =
        ::link(QFile::encodeName(path).constData(), QFile::encodeName(kept).constData()) == 0 ||
        QFile::copy(path, kept);
    if (!made || !syncToDisk(kept) || !syncToDisk(QFileInfo(path).absolutePath())) {
        QFile::remove(kept);
        throw conversionFailure(path, QStringLiteral("no copy of it can be kept in its folder."));
    }
    return kept;
}

} // namespace

QString conversionLockName(const QString& path)
{
    return path + QStringLiteral(".converting");
}

QString accessLockFileOf(const QString& path)
{
    const QFileInfo file(path);
    const QString lockFile = resolveCaseInsensitive(
        file.dir().filePath(file.completeBaseName() + QStringLiteral(".ldb")));
    return QFileInfo(lockFile).isFile() ? lockFile : QString();
}

AccessConversion convertAccessFile(const QString& asked, const QString& ownSchema)
{
    const QString path = QFileInfo(resolveCaseInsensitive(asked)).absoluteFilePath();
    const std::unique_ptr<LockFile> lock = conversionLock(path);
    AccessConversion result;
    if (isConverted(path)) {
        result.convertedElsewhere = true;
        return result;
    }
    // Whatever stays in it is removed with it, also when the conversion fails.
    const QTemporaryDir work(QFileInfo(path).absolutePath() +
                             QStringLiteral("/.converting-XXXXXX"));
    QString built;
    {
        // The old file is closed again before it is replaced.
        const std::shared_ptr<AccessFile> source = AccessFile::open(path);
        built = buildConverted(*source, path, ownSchema, work, result.tables);
    }
    result.keptAs = keepOldFile(path);
    // One rename puts the new file in the old one's place: every moment
    // the name opens one of them.
    if (::rename(QFile::encodeName(built).constData(), QFile::encodeName(path).constData()) != 0) {
        QFile::remove(result.keptAs);
        throw conversionFailure(path, QStringLiteral("the new file could not take its name."));
    }
    // The old file holds applicants' personal data as the new one does: its
    // owner alone reads it, whatever the old office allowed. Its bytes stay.
    QFile::setPermissions(result.keptAs, QFile::ReadOwner | QFile::WriteOwner);
    syncToDisk(QFileInfo(path).absolutePath());
    return result;
}

} // namespace formdesk
