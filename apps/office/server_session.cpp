#include "apps/office/server_session.h"

#include "core/db/server/pg_connection.h"

namespace formdesk::office {

namespace {

// The desks' transactions end within seconds (the office database's
// defaults); the tool's wait for them, and its own pauses, may be longer.
const QString kToolLockTimeout = QStringLiteral("1min");
const QString kToolIdleTimeout = QStringLiteral("5min");

} // namespace

std::shared_ptr<PgConnection> connectToServer(const QString& uri)
{
    // The engine sets the session's search_path first; a pooler would refuse
    // startup options that carried it.
    auto server = PgConnection::connect(uri, SessionLimits{kToolLockTimeout, kToolIdleTimeout});
    server->run(QStringLiteral("SET client_min_messages = warning"));
    return server;
}

QStringList firstColumn(const PgConnection& server, const QString& sql,
                        const std::vector<QVariant>& values)
{
    const PgResult result = server.run(sql, values);
    QStringList texts;
    for (int row = 0; row < result.rows(); ++row)
        texts << result.text(row, 0);
    return texts;
}

qint64 numberOf(const PgConnection& server, const QString& sql, const std::vector<QVariant>& values)
{
    const PgResult result = server.run(sql, values);
    return result.rows() > 0 ? result.integer(0, 0) : 0;
}

} // namespace formdesk::office
