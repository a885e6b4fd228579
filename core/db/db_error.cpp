/*
 * Builds the engine's numbered errors: named factories pair each dberr number with its usual
 * wording and, where there is one, the file's path. aboutFile and ofFile point an existing error
 * at another file. They swap the old path in the description, rebuild Damaged outright, and carry
 * the outcome-unknown flag across. ofFile also marks its result so that later aboutFile calls
 * return it unchanged, so the first ofFile wins.
 */
#include "core/db/db_error.h"

#include <QFileInfo>

namespace formdesk {

DbError::DbError(int number, const QString& description, const QString& path)
    : std::runtime_error(description.toStdString()), number_(number), description_(description),
      path_(path)
{
}

DbError DbError::noCurrentRecord()
{
    return DbError(dberr::NoCurrentRecord, QStringLiteral("No current record."));
}

DbError DbError::recordDeleted()
{
    return DbError(dberr::RecordDeleted, QStringLiteral("Record is deleted."));
}

DbError DbError::updateWithoutEdit()
{
    return DbError(dberr::UpdateWithoutEdit,
                   QStringLiteral("Update or CancelUpdate without AddNew or Edit."));
}

DbError DbError::invalidBookmark()
{
    return DbError(dberr::InvalidBookmark, QStringLiteral("Not a valid bookmark."));
}

DbError DbError::noSuchField(const QString& column)
{
    return DbError(dberr::NoSuchField,
                   QStringLiteral("Item '%1' not found in this collection.").arg(column));
}

DbError DbError::noSuchField(const QString& column, const QString& table, const QString& path)
{
    return DbError(dberr::NoSuchField,
                   QStringLiteral("Item '%1' not found in this collection: the table %2 of '%3' "
                                  "has no such column.")
                       .arg(column, table, path),
                   path);
}

DbError DbError::noSuchTable(const QString& table, const QString& path)
{
    return DbError(dberr::NoSuchTable,
                   QStringLiteral("Cannot find the input table or query '%1'. Make sure it "
                                  "exists and that its name is spelled correctly.")
                       .arg(table),
                   path);
}

// Damaged is rebuilt through damaged(path) rather than edited, so its text still starts with the
// quoted new path that start-up repair reads. Other errors replace every occurrence of the old
// path. For example, "Cannot update ... 'a.db'." with path_ "a.db", pointed at "b.db", becomes
// "... 'b.db'." and names b.db. With an empty path_ only the path field changes. fileKnown_ is not
// copied, so the result is unmarked.
DbError DbError::aboutFile(const QString& path) const
{
    if (fileKnown_)
        return *this;
    if (number_ == dberr::Damaged)
        return damaged(path);
    QString description = description_;
    if (!path_.isEmpty())
        description.replace(path_, path);
    DbError moved(number_, description, path);
    moved.outcomeUnknown_ = outcomeUnknown_;
    return moved;
}

DbError DbError::ofFile(const QString& path) const
{
    // aboutFile runs before the mark is set, so an unmarked error is moved to `path` here, while a
    // marked one keeps its file.
    DbError told = aboutFile(path);
    told.fileKnown_ = true;
    return told;
}

DbError DbError::commitOutcomeUnknown(const QString& description, const QString& path)
{
    // Numbered ConnectionLost so that isServerOutOfReach and every caller that reconnects on that
    // number treat it as any broken connection.
    DbError error(dberr::ConnectionLost, description, path);
    error.outcomeUnknown_ = true;
    return error;
}

DbError DbError::damaged(const QString& path)
{
    return DbError(
        dberr::Damaged,
        QStringLiteral("'%1' is damaged or is not a database this program can read.").arg(path),
        path);
}

DbError DbError::unrecognizedFormat(const QString& path)
{
    // Only the description uses the absolute path; path() keeps `path` exactly as given.
    return DbError(dberr::UnrecognizedFormat,
                   QStringLiteral("Unrecognized database format '%1'.")
                       .arg(QFileInfo(path).absoluteFilePath()),
                   path);
}

DbError DbError::readOnly(const QString& path)
{
    return DbError(
        dberr::ReadOnly,
        QStringLiteral("Cannot update. Database or object is read-only: '%1'.").arg(path), path);
}

DbError DbError::diskFull(const QString& path)
{
    return DbError(dberr::DiskFull,
                   QStringLiteral("Not enough space on the disk to write '%1'.").arg(path), path);
}

DbError DbError::typeConversion()
{
    return DbError(dberr::TypeConversion, QStringLiteral("Data type conversion error."));
}

bool isServerOutOfReach(const DbError& error)
{
    return error.number() == dberr::ConnectionLost || error.number() == dberr::ServerNotReached;
}

} // namespace formdesk
