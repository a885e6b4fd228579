#pragma once

#include "core/db/database.h"
#include "core/db/shared/column_values.h"
#include "core/db/shared/table_shape.h"

#include <optional>
#include <vector>

namespace formdesk {

class SqliteConnection;
class SqliteStatement;

using SqliteColumn = TableColumn;

// A table of a SQLite file, or of a file attached to its connection.
class SqliteTable : public TableShape {
public:
    // The table named `name`, or nothing when the file has no such table.
    // `schema` names a file attached to the connection (its path at
    // `attachedPath`), or the connection's own file when empty.
    static std::optional<SqliteTable> find(const SqliteConnection& connection, const QString& name,
                                           const QString& schema = {},
                                           const QString& attachedPath = {});

    // The name for statements: with its schema in an attached file.
    QString quotedName() const;

private:
    QString schema_;
};

// The table of tables of the connection's own file (empty `schema`) or of
// an attached one.
QString masterTable(const QString& schema);

// The tables of the connection's own file (empty `schema`) or of an attached
// one, in the order they were made; SQLite's own are left out.
QStringList tableNamesIn(const SqliteConnection& connection, const QString& schema = {});

// A WHERE clause for criteria, with the values to bind in order (1-based
// parameters). Text compares without regard to case. A value for a DATE
// column is taken as a stored date would be (a text that reads as a date
// compares as that date; TypeConversion for a value that cannot be one). Empty criteria
// give an empty clause.
struct SqliteFilter {
    QString whereClause;
    std::vector<QVariant> values;
};
SqliteFilter filterFor(const SqliteTable& table, const Criteria& criteria);

// The values of the row `select` stands on, from its column `first`, one a
// kind, as fromStoredValue gives them.
void takeColumnValues(const SqliteStatement& select, int first,
                      const std::vector<ColumnKind>& kinds, std::vector<QVariant>& values);

} // namespace formdesk
