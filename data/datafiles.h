#pragma once

#include <QPoint>
#include <QString>
#include <QStringList>
#include <vector>

namespace formdesk {

// The delivered database files (datafile::delivered) and the schema each is
// built from.
struct DataFile {
    QString fileName;   // "Varnick.MDB"
    QString schemaName; // "Varnick.sql"
};
const QList<DataFile>& deliveredDataFiles();

// Creates `target` from the SQL text, readable and writable by its owner only.
// Does nothing and returns true when `target` exists. Returns false with a
// reason in `error` when the file could not be built; no half-built file stays.
bool createDatabaseFromSql(const QString& target, const QString& sql, QString* error = nullptr);

// The first content of one table of the position file FORMPOS.MDB.
struct PositionRows {
    QString table;
    std::vector<QPoint> places; // twips, entry by entry
};

// Lays out every delivered file absent from `programFolder`, from the schemas
// in `schemaFolder`; a new FORMPOS.MDB receives `positions` as its rows.
bool layOutDataFiles(const QString& schemaFolder, const QString& programFolder,
                     const std::vector<PositionRows>& positions, QStringList* created = nullptr,
                     QString* error = nullptr);

} // namespace formdesk
