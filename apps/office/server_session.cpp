#include "apps/office/server_session.h"

#include "core/db/pg_connection.h"

namespace formdesk::office {

std::shared_ptr<PgConnection> connectToServer(const QString& uri)
{
    auto server = PgConnection::connect(uri);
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
