#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace formdesk {

class PgConnection;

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

// How many rows of a table a copy brought over.
struct TableCount {
    QString table;
    int rows = 0;
};

// Replaces the rows of every table of `schema` on the server with those of
// the table of the same name in the SQLite file `sqliteFile`, with their
// types (dates as dates, Null as Null) and keys; each identity then goes on
// after the highest key. All in one transaction (part of one the connection
// has open). Returns the rows per table, in the file's table order. Throws
// DbError (a table of the file the server lacks: NoSuchTable).
std::vector<TableCount> copyFileToServer(const QString& sqliteFile, const PgConnection& server,
                                         const QString& schema);

// The reverse: replaces the rows of every table of the existing SQLite file
// `sqliteFile` (laid out with the same tables) with those of `schema` on the
// server, keys kept, in one transaction of the file.
std::vector<TableCount> copyServerToFile(const PgConnection& server, const QString& schema,
                                         const QString& sqliteFile);

} // namespace formdesk
