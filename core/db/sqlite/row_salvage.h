#pragma once

#include "core/db/repair_report.h"

#include <QString>
#include <optional>
#include <vector>

namespace formdesk {

class SqliteConnection;

// Salvaging a damaged SQLite file: its schema and every row that can still
// be read go into a new file. Reading passes over damaged parts; nothing of
// the damaged file's own text runs but the one table or index it makes.
namespace repair {

// One entry of a file's schema, as sqlite_master holds it.
struct SchemaEntry {
    QString type;
    QString name;
    QString table;
    QString sql;
};

// The schema as far as it can be read; nothing when the file is not a
// database or no entry of its schema can be read.
std::optional<std::vector<SchemaEntry>> readSchema(const SqliteConnection& source);

// The tables and indexes of the schema the programs deliver the file at
// `path` with (by its name); none for a file they do not deliver.
std::vector<SchemaEntry> deliveredEntries(const QString& path);

// Makes in the empty `target`, in one transaction, the tables of `schema`
// (a delivered table from `delivered`, any other from its own text, run only
// when it does nothing else) filled with every row of `source` that can be
// read, a delivered table the damaged schema lost empty, then the indexes,
// the AUTOINCREMENT sequences and the user version. The rows a rebuilt
// table refused are counted in `report`. Throws DbError when the target
// cannot be written.
void rebuild(const SqliteConnection& source, const SqliteConnection& target,
             const std::vector<SchemaEntry>& schema, const std::vector<SchemaEntry>& delivered,
             RepairReport& report);

} // namespace repair
} // namespace formdesk
