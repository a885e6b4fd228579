#include "core/db/sqlite/whole_file_damage.h"

#include "core/db/database.h"
#include "core/db/sqlite/sqlite_connection.h"

#include <sqlite3.h>

namespace formdesk {

namespace {

// SQLite asks every so many steps whether to go on.
constexpr int kStepsBetweenAsking = 10'000;
// The check's page cache, in KiB.
constexpr int kCacheKibibytes = 256;
int stopAsked(void* stop)
{
    return static_cast<const std::stop_token*>(stop)->stop_requested() ? 1 : 0;
}

} // namespace

std::optional<DbError> damageInSqliteFile(const QString& path, std::stop_token stop)
{
    try {
        const auto connection = SqliteConnection::open(resolveCaseInsensitive(path),
                                                       SqliteConnection::Access::ReadOnly);
        sqlite3_progress_handler(connection->handle(), kStepsBetweenAsking, stopAsked, &stop);
        // Each page is read once: a cache would only hold the file in memory.
        connection->execute(QStringLiteral("PRAGMA cache_size = -%1").arg(kCacheKibibytes));
        // Reads every page once, as opening a file whole does.
        SqliteStatement check(*connection, QStringLiteral("PRAGMA quick_check(1)"));
        const bool intact = check.next() && check.text(0) == QLatin1String("ok");
        if (stop.stop_requested() || intact)
            return std::nullopt;
        return connection->damagedError();
    } catch (const DbError& error) {
        if (error.number() == dberr::Damaged && !stop.stop_requested())
            return error;
        return std::nullopt;
    }
}

} // namespace formdesk
