#pragma once

#include <QString>
#include <QStringList>

namespace formdesk {

class SqliteConnection;

namespace repair {

// Lets a statement taken from a damaged file's schema do one thing only:
// create the one table or index it names, in the main file. SQLite asks
// while preparing; whatever else the text would do (attach, drop, create a
// trigger or a view, read other tables, write elsewhere) is refused there.
struct SchemaGuard {
    int allowedAction; // SQLITE_CREATE_TABLE or SQLITE_CREATE_INDEX
    QString name;
    QStringList tables; // the tables an index may be on
};

// Runs `sql` when it is exactly one statement that passes `guard`; false
// when it is refused or fails.
bool runGuarded(const SqliteConnection& target, const QString& sql, const SchemaGuard& guard);

} // namespace repair
} // namespace formdesk
