#pragma once

#include "core/db/database.h"
#include "core/db/shared/column_values.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace formdesk {

struct TableColumn {
    QString name;
    ColumnKind kind = ColumnKind::Other;
};

// A table's name as stored and its columns in table order, in either engine.
// Names are matched without regard to case.
class TableShape {
public:
    const QString& name() const { return name_; }
    const std::vector<TableColumn>& columns() const { return columns_; }
    // The file the table is in.
    const QString& path() const { return path_; }
    QStringList columnNames() const;
    // The quoted column names joined by commas, in table order.
    QString columnList() const;

    // The index of `column`, or -1.
    int indexOf(const QString& column) const;
    // The index of `column`; throws NoSuchField when the table has none, naming the
    // file and the table: the user learns which file is not the expected one.
    int requireIndex(const QString& column) const;

    // Columns to read, quoted for a query, and what each holds.
    struct Selected {
        QStringList quoted;
        std::vector<ColumnKind> kinds;
    };
    // The columns named, in their order; throws as requireIndex.
    Selected select(const QStringList& columns) const;

protected:
    // The file the table is in, for messages.
    QString path_;
    QString name_;
    std::vector<TableColumn> columns_;
};

// The SQL operator of a criteria's comparison: "=", ">=" or "<=".
const char* operatorText(Condition::Op op);

} // namespace formdesk
