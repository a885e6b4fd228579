/*
 * Reads table shapes from the server's catalog and turns them, their values and criteria into the
 * forms the record sets use. PgTable::find and namesIn each run one catalog query, and PgCatalog
 * puts per-connection caches of what was found in front of hasSchema and find. kindOfServerType
 * maps format_type names to column kinds. storedFromServer and takeServerValues use those kinds to
 * read result fields, and serverFilterFor uses them to build parameterised WHERE clauses.
 */
#include "core/db/server/pg_table.h"

#include "core/db/server/pg_connection.h"
#include "core/db/server/server_schema.h"

namespace formdesk {

std::optional<PgTable> PgTable::find(const PgConnection& connection, const QString& schema,
                                     const QString& name, const QString& path)
{
    // One row per live column of each ordinary or partitioned table whose name matches without
    // regard to case. The first sort key puts an exact spelling first, because true sorts before
    // false under DESC. Then come tables by oid and columns by attnum, so each table's rows are
    // contiguous. The fourth field is 't' for an identity column.
    const PgResult found = connection.run(
        QStringLiteral("SELECT c.relname, a.attname, pg_catalog.format_type(a.atttypid, "
                       "a.atttypmod), a.attidentity <> '' FROM pg_catalog.pg_class c "
                       "JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
                       "JOIN pg_catalog.pg_attribute a ON a.attrelid = c.oid "
                       "WHERE n.nspname::text = $1 AND pg_catalog.lower(c.relname::text) = "
                       "pg_catalog.lower($2::text) "
                       "AND c.relkind IN ('r', 'p') AND a.attnum > 0 AND NOT a.attisdropped "
                       "ORDER BY c.relname::text = $2::text DESC, c.oid, a.attnum"),
        {schema, name});
    if (found.rows() == 0)
        return std::nullopt;
    PgTable table;
    table.path_ = path;
    table.schema_ = schema;
    // The first row names the chosen table. The loop stops at the first row of another table, so a
    // second table whose name differs only in case contributes nothing.
    table.name_ = found.text(0, 0);
    for (int row = 0; row < found.rows() && found.text(row, 0) == table.name_; ++row) {
        const QString column = found.text(row, 1);
        // The first identity column in table order keys the rows. The hidden key column may be
        // that key, yet it is left out of columns_.
        if (found.text(row, 3) == QLatin1String("t") && table.key_.isEmpty())
            table.key_ = column;
        if (column != QLatin1String(kHiddenKeyColumn))
            table.columns_.push_back({column, kindOfServerType(found.text(row, 2))});
    }
    if (table.key_.isEmpty())
        throw DbError(dberr::General,
                      QStringLiteral("The table '%1' on the office server (%2) has no key column.")
                          .arg(table.name_, path),
                      path);
    return table;
}

QStringList PgTable::namesIn(const PgConnection& connection, const QString& schema)
{
    const PgResult found = connection.run(
        QStringLiteral(
            "SELECT c.relname FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace n ON "
            "n.oid = c.relnamespace WHERE n.nspname::text = $1 AND c.relkind IN ('r', 'p') "
            "ORDER BY c.oid"),
        {schema});
    QStringList names;
    for (int row = 0; row < found.rows(); ++row)
        names << found.text(row, 0);
    return names;
}

bool PgCatalog::hasSchema(const PgConnection& connection, const QString& schema)
{
    if (schemas_.count(schema) != 0)
        return true;
    const bool present =
        connection
            .run(QStringLiteral("SELECT 1 FROM pg_catalog.pg_namespace WHERE nspname::text = $1"),
                 {schema})
            .rows() > 0;
    if (present)
        schemas_.insert(schema);
    return present;
}

std::optional<PgTable> PgCatalog::table(const PgConnection& connection, const QString& schema,
                                        const QString& name, const QString& path)
{
    // Keyed by the name as asked, not as stored, so "certificates" and "Certificates" are cached
    // apart even when both find the same table. An exception from find leaves the cache unchanged.
    const std::pair<QString, QString> key{path, name};
    const auto known = tables_.find(key);
    if (known != tables_.end())
        return known->second;
    std::optional<PgTable> found = PgTable::find(connection, schema, name, path);
    if (found)
        tables_.emplace(key, *found);
    return found;
}

QString PgTable::quotedName() const
{
    return quoteIdentifier(schema_) + QLatin1Char('.') + quoteIdentifier(name_);
}

ColumnKind kindOfServerType(const QString& typeName)
{
    if (typeName == QLatin1String("bigint") || typeName == QLatin1String("integer") ||
        typeName == QLatin1String("smallint"))
        return ColumnKind::Integer;
    if (typeName == QLatin1String("double precision") || typeName == QLatin1String("real") ||
        typeName.startsWith(QLatin1String("numeric")))
        return ColumnKind::Real;
    if (typeName == QLatin1String("boolean"))
        return ColumnKind::Boolean;
    if (typeName == QLatin1String("date"))
        return ColumnKind::Date;
    if (typeName == QLatin1String("text") || typeName.startsWith(QLatin1String("character")))
        return ColumnKind::Text;
    return ColumnKind::Other;
}

void takeServerValues(const PgResult& result, int row, int first,
                      const std::vector<ColumnKind>& kinds, std::vector<QVariant>& values)
{
    values.clear();
    values.reserve(kinds.size());
    // Column first + i of the result feeds kind i. values is cleared first, so afterwards it holds
    // exactly kinds.size() values.
    for (std::size_t i = 0; i < kinds.size(); ++i)
        values.push_back(fromStoredValue(
            storedFromServer(result, row, first + static_cast<int>(i), kinds[i]), kinds[i]));
}

QVariant storedFromServer(const PgResult& result, int row, int column, ColumnKind kind)
{
    if (result.isNull(row, column))
        return QVariant();
    switch (kind) {
    case ColumnKind::Integer: return QVariant(qlonglong(result.integer(row, column)));
    case ColumnKind::Real:
        return QVariant(QByteArray(result.raw(row, column), result.length(row, column)).toDouble());
    // Booleans arrive as 't' or 'f', and only 't' gives 1.
    case ColumnKind::Boolean: return QVariant(qlonglong(*result.raw(row, column) == 't' ? 1 : 0));
    // Dates, text and every other kind stay as the server's text.
    default: return QVariant(result.text(row, column));
    }
}

PgFilter serverFilterFor(const PgTable& table, const Criteria& criteria)
{
    PgFilter filter;
    QStringList comparisons;
    for (const Condition& condition : criteria) {
        const PgColumn& column = table.columns()[table.requireIndex(condition.column)];
        filter.values.push_back(toStoredValue(condition.value, column.kind));
        // Parameters are numbered after the push, so the first condition binds $1. For example, a
        // condition on text column Name and one on integer column Id give " WHERE
        // pg_catalog.lower(Name) op pg_catalog.lower($1) AND Id op $2", with quoted identifiers,
        // each condition's operator text and both values in stored form.
        const QString parameter = QStringLiteral("$") + QString::number(filter.values.size());
        const QString quoted = quoteIdentifier(column.name);
        const QLatin1String op(operatorText(condition.op));
        if (column.kind == ColumnKind::Text)
            comparisons << QStringLiteral("pg_catalog.lower(%1) %2 pg_catalog.lower(%3)")
                               .arg(quoted, op, parameter);
        else
            comparisons << QStringLiteral("%1 %2 %3").arg(quoted, op, parameter);
    }
    // Empty criteria leave both whereClause and values empty, so the query selects every row.
    if (!comparisons.isEmpty())
        filter.whereClause = QStringLiteral(" WHERE ") + comparisons.join(QLatin1String(" AND "));
    return filter;
}

} // namespace formdesk
