#include "apps/office/server_session.h"

#include "core/db/pg_connection.h"

#include <QUrl>

namespace formdesk::office {

namespace {

// Sent with the connection's start, so that it holds before anything runs.
const QString kSessionOptions = QStringLiteral("-c search_path=pg_catalog,pg_temp");

// The desks' transactions end within seconds (the office database's
// defaults); the tool's wait for them, and its own pauses, may be longer.
const QString kToolLockTimeout = QStringLiteral("1min");
const QString kToolIdleTimeout = QStringLiteral("5min");

QString decoded(const QString& part)
{
    return QUrl::fromPercentEncoding(part.toUtf8());
}

} // namespace

QString withToolSessionSettings(const QString& uri)
{
    const qsizetype question = uri.indexOf(QLatin1Char('?'));
    QStringList parameters;
    QString options;
    if (question >= 0) {
        for (const QString& parameter :
             uri.mid(question + 1).split(QLatin1Char('&'), Qt::SkipEmptyParts)) {
            if (decoded(parameter.section(QLatin1Char('='), 0, 0)) == QLatin1String("options"))
                options = decoded(parameter.section(QLatin1Char('='), 1));
            else
                parameters << parameter;
        }
    }
    // The URI's options take the place of those libpq would read from the
    // environment: these go with them.
    if (options.isEmpty())
        options = qEnvironmentVariable("PGOPTIONS");
    options = (options + QLatin1Char(' ') + kSessionOptions).trimmed();
    parameters << QStringLiteral("options=") +
                      QString::fromLatin1(QUrl::toPercentEncoding(options));
    return (question < 0 ? uri : uri.left(question)) + QLatin1Char('?') +
           parameters.join(QLatin1Char('&'));
}

std::shared_ptr<PgConnection> connectToServer(const QString& uri)
{
    auto server = PgConnection::connect(withToolSessionSettings(uri));
    server->run(QStringLiteral("SET client_min_messages = warning"));
    return server;
}

void setToolTimeLimits(const PgConnection& server)
{
    server.runLater(QStringLiteral("SET LOCAL lock_timeout = '%1'").arg(kToolLockTimeout));
    server.runLater(QStringLiteral("SET LOCAL idle_in_transaction_session_timeout = '%1'")
                        .arg(kToolIdleTimeout));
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
