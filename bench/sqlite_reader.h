#pragma once

#include <QString>
#include <sqlite3.h>

#include <functional>
#include <vector>

namespace formdesk::bench {

// What the floors read of an application: its key, name and number.
struct ReadRow {
    qint64 rowid = 0;
    QString name;
    QString ssn;
};

// A column as text, as SQLite alone gives it.
inline QString columnText(sqlite3_stmt* statement, int column)
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return text ? QString::fromUtf8(text, sqlite3_column_bytes(statement, column)) : QString();
}

// Every row of `sql` on `file`, opened read-only, handed to `take`: SQLite
// alone, without the programs' layers. Nothing for a file that does not open.
inline void readAllRows(const QString& file, const char* sql,
                        const std::function<void(sqlite3_stmt*)>& take)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) ==
        SQLITE_OK) {
        sqlite3_stmt* select = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &select, nullptr) == SQLITE_OK)
            while (sqlite3_step(select) == SQLITE_ROW)
                take(select);
        sqlite3_finalize(select);
    }
    sqlite3_close(db);
}

// The floor of the application list: every application's name and number
// read into strings; answers how many.
inline std::size_t readApplicationsAlone(const QString& kestmore)
{
    std::vector<ReadRow> rows;
    readAllRows(
        kestmore, "SELECT rowid, \"Txt(1)\", \"Txt(2)\" FROM AppText", [&rows](sqlite3_stmt* row) {
            rows.push_back({sqlite3_column_int64(row, 0), columnText(row, 1), columnText(row, 2)});
        });
    return rows.size();
}

} // namespace formdesk::bench
