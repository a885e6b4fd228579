/*
 * Looks up a table's columns by name without regard to case and quotes their names for SQL. select
 * goes through requireIndex, so a name the table lacks throws NoSuchField, naming the table and
 * file, before any query is built.
 */
#include "core/db/shared/table_shape.h"

#include "core/db/db_error.h"
#include "core/db/shared/sql_identifier.h"

namespace formdesk {

QStringList TableShape::columnNames() const
{
    QStringList names;
    for (const TableColumn& column : columns_)
        names << column.name;
    return names;
}

QString TableShape::columnList() const
{
    QStringList quoted;
    for (const TableColumn& column : columns_)
        quoted << quoteIdentifier(column.name);
    return quoted.join(QLatin1String(", "));
}

TableShape::Selected TableShape::select(const QStringList& columns) const
{
    Selected selected;
    for (const QString& column : columns) {
        const TableColumn& known = columns_[static_cast<std::size_t>(requireIndex(column))];
        // Quotes the stored spelling, not the caller's: asking for "rowkey" yields "RowKey" when
        // the column is stored so.
        selected.quoted << quoteIdentifier(known.name);
        selected.kinds.push_back(known.kind);
    }
    return selected;
}

int TableShape::indexOf(const QString& column) const
{
    // A linear scan; when two columns differ only by case, the first in table order wins.
    for (std::size_t i = 0; i < columns_.size(); ++i)
        if (columns_[i].name.compare(column, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

int TableShape::requireIndex(const QString& column) const
{
    const int index = indexOf(column);
    if (index < 0)
        throw DbError::noSuchField(column, name_, path_);
    return index;
}

const char* operatorText(Condition::Op op)
{
    switch (op) {
    case Condition::Op::AtLeast: return ">=";
    case Condition::Op::AtMost: return "<=";
    // Equal falls through to the "=" after the switch, as does any value not listed.
    case Condition::Op::Equal: break;
    }
    return "=";
}

} // namespace formdesk
