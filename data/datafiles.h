#pragma once

#include <QString>
#include <QStringList>

namespace formdesk {

// The delivered database files and the schema each is built from.
struct DataFile {
    QString fileName;   // "Varnick.MDB"
    QString schemaName; // "Varnick.sql"
};
const QList<DataFile>& deliveredDataFiles();

// Creates `target` from the SQL text, readable and writable by its owner only.
// Does nothing and returns true when `target` exists. Returns false with a
// reason in `error` when the file could not be built; no half-built file stays.
bool createDatabaseFromSql(const QString& target, const QString& sql, QString* error = nullptr);

// Lays out every delivered file absent from `programFolder`, from the schemas
// in `schemaFolder`.
bool layOutDataFiles(const QString& schemaFolder, const QString& programFolder,
                     QStringList* created = nullptr, QString* error = nullptr);

} // namespace formdesk
