#pragma once

#include <QString>
#include <vector>

namespace formdesk {

class PgConnection;

// Copying the rows of a SQLite file to the office server and back, table by
// table, onto tables both already have (the server's laid out by
// serverTablesFor from the file's schema).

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
