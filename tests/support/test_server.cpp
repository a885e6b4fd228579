/*
 * Creates and drops per-test PostgreSQL databases and runs administrator SQL in them through
 * libpq, ending the test process on any failure. A TestServerDatabase creates its database through
 * a short-lived connection to the postgres database, then keeps a connection of its own for
 * execute and column. Its destructor closes that connection before the forced drop.
 */
#include "support/test_server.h"

#include <QCoreApplication>
#include <QtGlobal>
#include <atomic>
#include <libpq-fe.h>

namespace formdesk::test {

namespace {

pg_conn* connectTo(const QString& database)
{
    // The URI names no host, so libpq takes the host, port and user from the PG* variables.
    const QByteArray uri = QStringLiteral("postgresql:///%1").arg(database).toUtf8();
    pg_conn* connection = PQconnectdb(uri.constData());
    if (PQstatus(connection) != CONNECTION_OK)
        qFatal("test server: cannot connect to %s: %s", uri.constData(),
               PQerrorMessage(connection));
    return connection;
}

PGresult* run(pg_conn* connection, const QString& sql)
{
    // A test may have restarted the server: the administrator connects again.
    if (PQstatus(connection) != CONNECTION_OK)
        PQreset(connection);
    PGresult* result = PQexec(connection, sql.toUtf8().constData());
    // A statement that fails because the connection dropped is retried once after a reset; a
    // failure on a live connection is not retried.
    if (PQresultStatus(result) == PGRES_FATAL_ERROR && PQstatus(connection) != CONNECTION_OK) {
        PQclear(result);
        PQreset(connection);
        result = PQexec(connection, sql.toUtf8().constData());
    }
    const ExecStatusType status = PQresultStatus(result);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        qFatal("test server: %s failed: %s", qPrintable(sql), PQerrorMessage(connection));
    return result;
}

void runOnAdministration(const QString& sql)
{
    pg_conn* connection = connectTo(QStringLiteral("postgres"));
    PQclear(run(connection, sql));
    PQfinish(connection);
}

QString newDatabaseName()
{
    // The process id and a counter make names unique across concurrent test processes and within
    // one: the third database of process 4211 is formdesk_test_4211_3.
    static std::atomic<int> count{0};
    return QStringLiteral("formdesk_test_%1_%2")
        .arg(QCoreApplication::applicationPid())
        .arg(++count);
}

} // namespace

bool testServerAvailable()
{
    return qEnvironmentVariable("FORMDESK_TEST_SERVER") == QLatin1String("1");
}

QString testServerMissingReason()
{
    return QStringLiteral("no test server: ./test runs these inside a throwaway PostgreSQL "
                          "cluster (FORMDESK_TEST_SERVER=1)");
}

TestServerDatabase::TestServerDatabase() : name_(newDatabaseName())
{
    runOnAdministration(QStringLiteral("CREATE DATABASE \"%1\"").arg(name_));
    connection_ = connectTo(name_);
}

TestServerDatabase::~TestServerDatabase()
{
    PQfinish(connection_);
    // FORCE ends other sessions still connected to the database, such as programs under test, so
    // the drop does not fail on them.
    runOnAdministration(QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(name_));
}

QString TestServerDatabase::uri() const
{
    return QStringLiteral("postgresql:///%1").arg(name_);
}

void TestServerDatabase::execute(const QString& sql) const
{
    PQclear(run(connection_, sql));
}

QStringList TestServerDatabase::column(const QString& sql) const
{
    PGresult* result = run(connection_, sql);
    QStringList values;
    for (int row = 0; row < PQntuples(result); ++row)
        values << QString::fromUtf8(PQgetvalue(result, row, 0));
    PQclear(result);
    return values;
}

} // namespace formdesk::test
