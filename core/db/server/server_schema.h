#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace formdesk {

// The key column a table gets on the server when its file keeps it without a
// key of its own (Setup, CompanyInfo): an identity that record sets use as
// the row's key and never list among the columns.
inline constexpr const char* kHiddenKeyColumn = "formdesk_row";

// The PostgreSQL statements that make, in `schema`, the tables a schema in
// this program's SQLite dialect makes: its tables with their types (TEXT
// text, INTEGER bigint, REAL double precision, BOOLEAN boolean, DATE date),
// NOT NULL, UNIQUE, CHECK and defaults; an INTEGER PRIMARY KEY as an identity
// key (a table without one gets kHiddenKeyColumn); an index on lower(column)
// for each text column an index of the schema covers and for the searched
// certificate columns; the rows the schema delivers, into a table still
// empty. Every statement may run again and then changes nothing.
QStringList serverTablesFor(const QString& sqliteSql, const QString& schema);

// The statements that make the bookkeeping schema ("formdesk") with its
// table of commit tokens.
QStringList serverBookkeepingStatements();

// Every office file's schema (serverOfficeFiles) and the bookkeeping.
QStringList serverOfficeStatements();

// The statement that keeps an index named `name` on `columns` of
// `schema`.`table`: text columns as lower(column), so that case-free equality
// uses it. `isText` tells which columns hold text.
QString serverIndexStatement(const QString& schema, const QString& table, const QString& name,
                             const QStringList& columns, const std::vector<bool>& isText);

} // namespace formdesk
