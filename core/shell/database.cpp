/*
 * Holds the shared parts of the record-set and data-control interfaces: the text readers on a
 * record set, and DataControl's opening of a file and table.
 */
#include "core/shell/database.h"

namespace formdesk {

// Null becomes an empty text; other values use QVariant's text conversion.
QString Recordset::text(const QString& column) const {
    const QVariant v = value(column);
    return v.isNull() ? QString() : v.toString();
}

QString Recordset::textRequired(const QString& column) const {
    const QVariant v = value(column);
    // Null is refused with the Null-as-text error number.
    if (v.isNull())
        throw DbError(dberr::NullAsText, QStringLiteral("Invalid use of Null"));
    return v.toString();
}

std::unique_ptr<Database> Database::open(const QString& path) {
    throw DbError(dberr::FileNotFound, QStringLiteral("Could not find file '%1'.").arg(path), path);
}

bool Database::repair(const QString&, QString*) {
    return false;
}

QString resolveCaseInsensitive(const QString& path) {
    return path;
}

void DataControl::refresh() {
    // The old record set is released before the database is replaced. If opening throws,
    // recordset_ stays empty and isOpen() is false.
    recordset_.reset();
    database_ = Database::open(databaseName_);
    recordset_ = database_->openTable(recordSource_);
}

Recordset& DataControl::recordset() {
    if (!recordset_)
        throw DbError(dberr::NoCurrentRecord, QStringLiteral("No current record."));
    return *recordset_;
}

} // namespace formdesk
