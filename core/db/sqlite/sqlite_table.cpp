#include "core/db/sqlite/sqlite_table.h"

#include "core/db/sqlite/sqlite_connection.h"

#include <algorithm>

namespace formdesk {

namespace {

// Texts compare without regard to case. A date is compared as stored, as
// "YYYY-MM-DD" text, which has no case: so an index on a date column (in
// SQLite's own order) finds the rows.
QString comparedAs(ColumnKind kind)
{
    if (kind == ColumnKind::Date)
        return QString();
    return QStringLiteral(" COLLATE ") + QLatin1String(kFoldedCollation);
}

// A text compares without regard to case (the FOLDED collation, Unicode's
// folding). SQLite's built-in NOCASE folds only ASCII letters, but for a text
// of ASCII characters without s or k (which the long s and the Kelvin sign
// fold to) the two find the same rows, and an index that NOCASE orders,
// which the sqlite3 shell and every build can read, serves the search.
bool comparesAsNoCase(const QVariant& value)
{
    if (value.typeId() != QMetaType::QString)
        return false;
    const QString text = value.toString();
    return std::all_of(text.begin(), text.end(), [](QChar c) {
        const char16_t unit = c.unicode();
        return unit > 0 && unit < 0x80 && QStringLiteral("kKsS").indexOf(c) < 0;
    });
}

QString comparedAs(ColumnKind kind, Condition::Op op, const QVariant& value)
{
    if (kind == ColumnKind::Text && op == Condition::Op::Equal && comparesAsNoCase(value))
        return QStringLiteral(" COLLATE ") + QLatin1String(kAsciiFoldedCollation);
    return comparedAs(kind);
}

// A date compares as its day: a stored date that carries a time of day
// ("2003-05-01 10:30:00", as old files may hold) is on the day it starts
// with. Every such value sorts after the day and before the day followed by
// '~', so the comparison stays a range that the column's index serves.
// `values` ends with the day; the bound after it is added.
QString dayComparison(const QString& column, Condition::Op op, std::vector<QVariant>& values)
{
    const QString day = values.back().toString();
    values.push_back(QVariant(day + QLatin1Char('~')));
    const QString quoted = quoteIdentifier(column);
    const QString dayParameter = QStringLiteral("?") + QString::number(values.size() - 1);
    const QString endParameter = QStringLiteral("?") + QString::number(values.size());
    if (op == Condition::Op::AtMost)
        return QStringLiteral("%1 < %2").arg(quoted, endParameter);
    return QStringLiteral("(%1 >= %2 AND %1 < %3)").arg(quoted, dayParameter, endParameter);
}

} // namespace

std::optional<SqliteTable> SqliteTable::find(const SqliteConnection& connection,
                                             const QString& name, const QString& schema,
                                             const QString& attachedPath)
{
    SqliteStatement lookup(connection,
                           QStringLiteral("SELECT name FROM %1 WHERE type = 'table' "
                                          "AND name = ?1 COLLATE %2")
                               .arg(masterTable(schema), QLatin1String(kFoldedCollation)));
    lookup.bind(1, name);
    if (!lookup.next())
        return std::nullopt;
    SqliteTable table;
    table.path_ = schema.isEmpty() ? connection.path() : attachedPath;
    table.schema_ = schema;
    table.name_ = lookup.text(0);
    SqliteStatement info(connection,
                         QStringLiteral("SELECT name, type FROM pragma_table_info(?1, ?2)"));
    info.bind(1, table.name_);
    info.bind(2, schema.isEmpty() ? QStringLiteral("main") : schema);
    while (info.next())
        table.columns_.push_back({info.text(0), kindOfDeclaredType(info.text(1))});
    return table;
}

QString masterTable(const QString& schema)
{
    if (schema.isEmpty())
        return QStringLiteral("sqlite_master");
    return quoteIdentifier(schema) + QStringLiteral(".sqlite_master");
}

QStringList tableNamesIn(const SqliteConnection& connection, const QString& schema)
{
    return firstColumnOf(connection, QStringLiteral("SELECT name FROM %1 WHERE type = 'table' "
                                                    "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' "
                                                    "ORDER BY rowid")
                                         .arg(masterTable(schema)));
}

QString SqliteTable::quotedName() const
{
    if (schema_.isEmpty())
        return quoteIdentifier(name_);
    return quoteIdentifier(schema_) + QLatin1Char('.') + quoteIdentifier(name_);
}

SqliteFilter filterFor(const SqliteTable& table, const Criteria& criteria)
{
    SqliteFilter filter;
    QStringList comparisons;
    for (const Condition& condition : criteria) {
        const int index = table.requireIndex(condition.column);
        // Stored as a row would store it: a date given as text compares with
        // the stored dates as a date.
        const SqliteColumn& column = table.columns()[index];
        filter.values.push_back(toStoredValue(condition.value, column.kind));
        // A missing date (Null) compares as before: it matches no row.
        if (column.kind == ColumnKind::Date && condition.op != Condition::Op::AtLeast &&
            !filter.values.back().isNull()) {
            comparisons << dayComparison(column.name, condition.op, filter.values);
            continue;
        }
        comparisons << QStringLiteral("%1 %2 ?%3%4")
                           .arg(quoteIdentifier(column.name),
                                QLatin1String(operatorText(condition.op)),
                                QString::number(filter.values.size()),
                                comparedAs(column.kind, condition.op, filter.values.back()));
    }
    if (!comparisons.isEmpty())
        filter.whereClause = QStringLiteral(" WHERE ") + comparisons.join(QLatin1String(" AND "));
    return filter;
}

void takeColumnValues(const SqliteStatement& select, int first,
                      const std::vector<ColumnKind>& kinds, std::vector<QVariant>& values)
{
    values.clear();
    values.reserve(kinds.size());
    for (std::size_t i = 0; i < kinds.size(); ++i)
        values.push_back(fromStoredValue(select.column(static_cast<int>(i) + first), kinds[i]));
}

} // namespace formdesk
