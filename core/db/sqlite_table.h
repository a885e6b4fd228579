#pragma once

#include "core/db/database.h"
#include "core/db/sqlite_values.h"

#include <optional>
#include <vector>

namespace formdesk {

class SqliteConnection;

struct SqliteColumn {
    QString name;
    ColumnKind kind = ColumnKind::Other;
};

// A table's name as stored and its columns in table order. Names are matched
// without regard to case.
class SqliteTable {
public:
    // The table named `name`, or nothing when the file has no such table.
    // `schema` names a file attached to the connection (its path at
    // `attachedPath`), or the connection's own file when empty.
    static std::optional<SqliteTable> find(const SqliteConnection& connection, const QString& name,
                                           const QString& schema = {},
                                           const QString& attachedPath = {});

    const QString& name() const { return name_; }
    // The name for statements: with its schema in an attached file.
    QString quotedName() const;
    const std::vector<SqliteColumn>& columns() const { return columns_; }
    QStringList columnNames() const;
    // The quoted column names joined by commas, in table order.
    QString columnList() const;

    // The index of `column`, or -1.
    int indexOf(const QString& column) const;
    // The index of `column`; throws NoSuchField when the table has none, naming the
    // file and the table: the user learns which file is not the expected one.
    int requireIndex(const QString& column) const;

private:
    QString path_;
    QString schema_;
    QString name_;
    std::vector<SqliteColumn> columns_;
};

// The table of tables of the connection's own file (empty `schema`) or of
// an attached one.
QString masterTable(const QString& schema);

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

} // namespace formdesk
