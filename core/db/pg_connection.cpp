#include "core/db/pg_connection.h"

#include "core/db/office_server.h"

#include <QUuid>
#include <algorithm>
#include <libpq-fe.h>

namespace formdesk {

namespace {

// As long as a store waits for a file another program writes.
constexpr const char* kLockTimeout = "5s";

int errorNumberForState(const QByteArray& state)
{
    static const std::vector<std::pair<QByteArray, int>> kNumbers = {
        {"23505", dberr::DuplicateKey},   {"23502", dberr::FieldRequired},
        {"23514", dberr::ValidationRule}, {"22P02", dberr::TypeConversion},
        {"22007", dberr::TypeConversion}, {"22008", dberr::TypeConversion},
        {"42P01", dberr::NoSuchTable},    {"42703", dberr::NoSuchField},
        {"40001", dberr::Locked},         {"40P01", dberr::Locked},
        {"55P03", dberr::Locked},         {"3F000", dberr::FileNotFound}};
    for (const auto& [known, number] : kNumbers)
        if (state == known)
            return number;
    return dberr::General;
}

// libpq tells why a connection failed only in words.
QString failureKind(const QString& message)
{
    const QString text = message.toLower();
    if (text.contains(QLatin1String("authentication")) ||
        text.contains(QLatin1String("no password supplied")) ||
        (text.contains(QLatin1String("role")) && text.contains(QLatin1String("does not exist"))))
        return QStringLiteral("authentication failed");
    if (text.contains(QLatin1String("database")) && text.contains(QLatin1String("does not exist")))
        return QStringLiteral("the database is missing");
    return QStringLiteral("the server was not reached");
}

// The server's notices ("already exists, skipping") are no news to a user.
void ignoreNotice(void*, const char*) {}

QString messageOf(pg_conn* connection)
{
    return QString::fromUtf8(PQerrorMessage(connection)).trimmed();
}

} // namespace

PgResult::~PgResult()
{
    PQclear(result_);
}

int PgResult::rows() const
{
    return PQntuples(result_);
}

int PgResult::columns() const
{
    return PQnfields(result_);
}

bool PgResult::isNull(int row, int column) const
{
    return PQgetisnull(result_, row, column) != 0;
}

const char* PgResult::raw(int row, int column) const
{
    return PQgetvalue(result_, row, column);
}

int PgResult::length(int row, int column) const
{
    return PQgetlength(result_, row, column);
}

QString PgResult::text(int row, int column) const
{
    return QString::fromUtf8(raw(row, column), length(row, column));
}

qint64 PgResult::integer(int row, int column) const
{
    return QByteArray(raw(row, column), length(row, column)).toLongLong();
}

int PgResult::changedRows() const
{
    return QByteArray(PQcmdTuples(result_)).toInt();
}

QByteArray serverTextOf(const QVariant& stored, bool* isNull)
{
    *isNull = stored.isNull();
    if (*isNull)
        return {};
    if (stored.typeId() == QMetaType::Double)
        return QByteArray::number(stored.toDouble(), 'g', 17);
    if (stored.typeId() == QMetaType::QByteArray)
        return stored.toByteArray();
    return stored.toString().toUtf8();
}

PgConnection::PgConnection(pg_conn* connection, QString uri)
    : connection_(connection), uri_(std::move(uri))
{
}

PgConnection::~PgConnection()
{
    PQfinish(connection_);
}

std::shared_ptr<PgConnection> PgConnection::connect(const QString& uri)
{
    pg_conn* connection = PQconnectdb(uri.toUtf8().constData());
    if (PQstatus(connection) != CONNECTION_OK) {
        const QString message = messageOf(connection);
        PQfinish(connection);
        throw DbError(dberr::ServerNotReached,
                      QStringLiteral("The office server %1 could not be used: %2 (%3)")
                          .arg(serverNameOf(uri), failureKind(message), message),
                      uri);
    }
    PQsetNoticeProcessor(connection, ignoreNotice, nullptr);
    std::shared_ptr<PgConnection> made(new PgConnection(connection, uri));
    made->prepareSession();
    try {
        // Tokens are looked up only right after a commit: a day's are plenty.
        made->run(QStringLiteral("DELETE FROM %1.commits WHERE committed_at < now() - "
                                 "interval '1 day'")
                      .arg(quoteIdentifier(QLatin1String(kBookkeepingSchema))));
    } catch (const DbError&) {
        // a server without the bookkeeping (or a desk not allowed to prune) works all the same
    }
    return made;
}

void PgConnection::prepareSession() const
{
    PQsetClientEncoding(connection_, "UTF8");
    PQclear(PQexec(connection_, QStringLiteral("SET DateStyle = ISO, YMD; SET lock_timeout = '%1'")
                                    .arg(QLatin1String(kLockTimeout))
                                    .toUtf8()
                                    .constData()));
}

QString PgConnection::serverName() const
{
    return serverNameOf(uri_);
}

void PgConnection::reconnectIfBroken() const
{
    if (PQstatus(connection_) == CONNECTION_OK)
        return;
    if (inTransaction())
        throw connectionLost(QStringLiteral("the work in progress was not stored"));
    PQreset(connection_);
    if (PQstatus(connection_) != CONNECTION_OK)
        throw connectionLost(messageOf(connection_));
    prepareSession();
}

DbError PgConnection::connectionLost(const QString& what) const
{
    return DbError(dberr::ConnectionLost,
                   QStringLiteral("The connection to the office server %1 broke off: %2")
                       .arg(serverName(), what),
                   uri_);
}

DbError PgConnection::errorFor(pg_result* result) const
{
    const QString message = QString::fromUtf8(PQresultErrorMessage(result)).trimmed();
    if (PQstatus(connection_) == CONNECTION_BAD)
        return connectionLost(message.isEmpty() ? messageOf(connection_) : message);
    const QByteArray state(PQresultErrorField(result, PG_DIAG_SQLSTATE));
    return DbError(errorNumberForState(state),
                   QStringLiteral("%1 (office server %2)").arg(message, serverName()), uri_);
}

// Outside a transaction a command that found the connection closed (the
// server restarted or ended the session while the desk was idle; libpq
// learns it only on sending) connects again and runs once more. That is safe
// because nothing is written outside a transaction but what may run twice:
// BEGIN itself, and the bookkeeping that changes nothing the second time.
PgResult PgConnection::run(const QString& sql, const std::vector<QVariant>& values) const
{
    reconnectIfBroken();
    const bool mayRunAgain = !inTransaction();
    std::vector<QByteArray> texts;
    std::vector<const char*> pointers;
    texts.reserve(values.size());
    pointers.reserve(values.size());
    for (const QVariant& value : values) {
        bool isNull = false;
        texts.push_back(serverTextOf(value, &isNull));
        pointers.push_back(isNull ? nullptr : texts.back().constData());
    }
    const QByteArray command = sql.toUtf8();
    const auto send = [&] {
        return PgResult(PQexecParams(connection_, command.constData(),
                                     static_cast<int>(values.size()), nullptr, pointers.data(),
                                     nullptr, nullptr, 0));
    };
    const auto failed = [](const PgResult& result) {
        const ExecStatusType status = PQresultStatus(result.result_);
        return status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK;
    };
    PgResult result = send();
    if (!failed(result))
        return result;
    if (!mayRunAgain || PQstatus(connection_) != CONNECTION_BAD)
        throw errorFor(result.result_);
    reconnectIfBroken();
    PgResult again = send();
    if (failed(again))
        throw errorFor(again.result_);
    return again;
}

void PgConnection::begin(const QString& savepoint) const
{
    if (depth_ == 0)
        run(QStringLiteral("BEGIN ISOLATION LEVEL READ COMMITTED"));
    else
        run(QStringLiteral("SAVEPOINT %1").arg(quoteIdentifier(savepoint)));
    ++depth_;
}

void PgConnection::commit(const QString& savepoint) const
{
    if (depth_ > 1) {
        try {
            run(QStringLiteral("RELEASE %1").arg(quoteIdentifier(savepoint)));
        } catch (const DbError&) {
            rollback(savepoint);
            throw;
        }
        --depth_;
        return;
    }
    const QString token = QUuid::createUuid().toString(QUuid::WithoutBraces);
    try {
        run(QStringLiteral("INSERT INTO %1.commits (token) VALUES ($1)")
                .arg(quoteIdentifier(QLatin1String(kBookkeepingSchema))),
            {token});
    } catch (const DbError&) {
        endOutermost();
        throw;
    }
    PGresult* result = PQexec(connection_, "COMMIT");
    const bool committed = PQresultStatus(result) == PGRES_COMMAND_OK;
    const bool broken = PQstatus(connection_) == CONNECTION_BAD;
    const DbError failure = committed ? DbError(dberr::General, {}) : errorFor(result);
    PQclear(result);
    if (committed) {
        depth_ = 0;
        dropUndo();
        return;
    }
    if (!broken) {
        endOutermost();
        throw failure;
    }
    // The server may have committed before the connection broke: the token
    // tells.
    depth_ = 0;
    bool stored = false;
    try {
        stored = tokenStored(token);
    } catch (const DbError&) {
        runUndo();
        throw connectionLost(QStringLiteral("whether the last change was stored is not known"));
    }
    if (stored) {
        dropUndo();
        return;
    }
    runUndo();
    throw connectionLost(QStringLiteral("the change was not stored"));
}

bool PgConnection::tokenStored(const QString& token) const
{
    return run(QStringLiteral("SELECT 1 FROM %1.commits WHERE token = $1")
                   .arg(quoteIdentifier(QLatin1String(kBookkeepingSchema))),
               {token})
               .rows() > 0;
}

void PgConnection::rollback(const QString& savepoint) const noexcept
{
    if (depth_ == 0)
        return;
    if (depth_ == 1) {
        endOutermost();
        return;
    }
    --depth_;
    if (PQstatus(connection_) != CONNECTION_OK)
        return;
    const QByteArray quoted = quoteIdentifier(savepoint).toUtf8();
    PQclear(PQexec(connection_, ("ROLLBACK TO " + quoted + "; RELEASE " + quoted).constData()));
}

void PgConnection::endOutermost() const noexcept
{
    depth_ = 0;
    if (PQstatus(connection_) == CONNECTION_OK)
        PQclear(PQexec(connection_, "ROLLBACK"));
    runUndo();
}

} // namespace formdesk
