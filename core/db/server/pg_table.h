#pragma once

#include "core/db/database.h"
#include "core/db/shared/column_values.h"
#include "core/db/shared/table_shape.h"

#include <map>
#include <optional>
#include <set>
#include <vector>

namespace formdesk {

class PgConnection;
class PgResult;

using PgColumn = TableColumn;

// A table of one schema on the server: its name as stored, its columns in
// table order and the identity column that keys its rows (hidden when it is
// the one the server adds to a table the files keep without a key). Names
// are matched without regard to case.
class PgTable : public TableShape {
public:
    // The table named `name` in `schema`, or nothing when there is none.
    // Throws General for a table without an identity key. `path` names the
    // server file in messages.
    static std::optional<PgTable> find(const PgConnection& connection, const QString& schema,
                                       const QString& name, const QString& path);
    // The tables of `schema`, in the order they were made.
    static QStringList namesIn(const PgConnection& connection, const QString& schema);

    QString quotedName() const;
    const QString& keyColumn() const { return key_; }

private:
    QString schema_;
    QString key_;
};

// What a connection has learnt of the server's catalog: the schemas found and
// the shape of each table found. The desks make no DDL, so neither changes
// under them, and asking again would cost a round trip each time a table
// opens. An absence is not remembered: the office tool may make the schema
// or table later.
class PgCatalog {
public:
    bool hasSchema(const PgConnection& connection, const QString& schema);
    // As PgTable::find, `name` spelt as asked (an exact spelling wins over
    // one that differs only in case).
    std::optional<PgTable> table(const PgConnection& connection, const QString& schema,
                                 const QString& name, const QString& path);

private:
    std::set<QString> schemas_;
    // By path and the name as asked.
    std::map<std::pair<QString, QString>, PgTable> tables_;
};

// What a column of the server type `typeName` (format_type) holds.
ColumnKind kindOfServerType(const QString& typeName);

// A field of a server result in the form SQLite stores it (toStoredValue):
// null, qlonglong, double, QString; dates as "YYYY-MM-DD", booleans 1 or 0.
QVariant storedFromServer(const PgResult& result, int row, int column, ColumnKind kind);

// The values of a result row from its column `first`, one a kind, as
// fromStoredValue gives them.
void takeServerValues(const PgResult& result, int row, int first,
                      const std::vector<ColumnKind>& kinds, std::vector<QVariant>& values);

// A WHERE clause for criteria with its values, bound as $1, $2...
// Text compares without regard to case (lower() on both sides, which the
// server's indexes on lower(column) serve); a value for a DATE column is taken
// as setValue takes it.
struct PgFilter {
    QString whereClause;
    std::vector<QVariant> values;
};
PgFilter serverFilterFor(const PgTable& table, const Criteria& criteria);

} // namespace formdesk
