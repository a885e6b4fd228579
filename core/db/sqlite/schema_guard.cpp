#include "core/db/sqlite/schema_guard.h"

#include "core/db/sqlite/sqlite_connection.h"

#include <QByteArray>
#include <cstring>
#include <sqlite3.h>

namespace formdesk::repair {

namespace {

bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool isSchemaTable(const char* table)
{
    return table && (sqlite3_stricmp(table, "sqlite_master") == 0 ||
                     sqlite3_stricmp(table, "sqlite_schema") == 0);
}

int guardSchemaStatement(void* context, int action, const char* first, const char* second,
                         const char* database, const char*)
{
    const auto& guard = *static_cast<const SchemaGuard*>(context);
    const bool inMain = database && std::strcmp(database, "main") == 0;
    const bool named = first && sameName(QString::fromUtf8(first), guard.name);
    switch (action) {
    case SQLITE_CREATE_TABLE:
        // SQLite makes sqlite_sequence itself for an AUTOINCREMENT key.
        return action == guard.allowedAction && inMain &&
                       (named || sqlite3_stricmp(first, "sqlite_sequence") == 0)
                   ? SQLITE_OK
                   : SQLITE_DENY;
    case SQLITE_CREATE_INDEX:
        return action == guard.allowedAction && inMain && named &&
                       guard.tables.contains(QString::fromUtf8(second), Qt::CaseInsensitive)
                   ? SQLITE_OK
                   : SQLITE_DENY;
    case SQLITE_REINDEX:
        return guard.allowedAction == SQLITE_CREATE_INDEX && named ? SQLITE_OK : SQLITE_DENY;
    case SQLITE_READ:
        // An index reads the columns of its own table.
        if (guard.allowedAction == SQLITE_CREATE_INDEX && inMain && first &&
            guard.tables.contains(QString::fromUtf8(first), Qt::CaseInsensitive))
            return SQLITE_OK;
        [[fallthrough]];
    case SQLITE_INSERT:
    case SQLITE_UPDATE: return inMain && isSchemaTable(first) ? SQLITE_OK : SQLITE_DENY;
    case SQLITE_FUNCTION: return SQLITE_OK; // in defaults and checks, not called here
    default: return SQLITE_DENY;
    }
}

} // namespace

// Runs `sql` when it is exactly one statement that passes `guard`; false
// when it is refused or fails.
bool runGuarded(const SqliteConnection& target, const QString& sql, const SchemaGuard& guard)
{
    const QByteArray text = sql.toUtf8();
    sqlite3* db = target.handle();
    sqlite3_set_authorizer(db, guardSchemaStatement, const_cast<SchemaGuard*>(&guard));
    sqlite3_stmt* statement = nullptr;
    const char* tail = nullptr;
    int rc =
        sqlite3_prepare_v2(db, text.constData(), static_cast<int>(text.size()), &statement, &tail);
    const QByteArray rest = tail ? QByteArray(tail).trimmed() : QByteArray();
    const bool one = rc == SQLITE_OK && statement && (rest.isEmpty() || rest == ";");
    // The guard stays while the statement runs: SQLite may prepare it again.
    if (one)
        rc = sqlite3_step(statement);
    sqlite3_finalize(statement);
    sqlite3_set_authorizer(db, nullptr, nullptr);
    return one && rc == SQLITE_DONE;
}

} // namespace formdesk::repair
