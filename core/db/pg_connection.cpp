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
    // A transaction still all queued lost nothing: it goes to the new connection.
    if (inTransaction() && begunOnServer_)
        throw connectionLost(QStringLiteral("the work in progress was not stored"));
    PQreset(connection_);
    statements_.clear(); // a new session has none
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
    QString message = QString::fromUtf8(PQresultErrorMessage(result)).trimmed();
    if (message.isEmpty())
        message = messageOf(connection_);
    if (PQstatus(connection_) == CONNECTION_BAD)
        return connectionLost(message);
    const QByteArray state(PQresultErrorField(result, PG_DIAG_SQLSTATE));
    return DbError(errorNumberForState(state),
                   QStringLiteral("%1 (office server %2)").arg(message, serverName()), uri_);
}

PgConnection::Command::Command(const QString& text, const std::vector<QVariant>& values, bool opens)
    : sql(text.toUtf8()), opensLevel(opens)
{
    texts.reserve(values.size());
    nulls.reserve(values.size());
    for (const QVariant& value : values) {
        bool isNull = false;
        texts.push_back(serverTextOf(value, &isNull));
        nulls.push_back(isNull);
    }
}

bool PgConnection::Command::send(pg_conn* connection, const QByteArray& name) const
{
    std::vector<const char*> pointers;
    pointers.reserve(texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i)
        pointers.push_back(nulls[i] ? nullptr : texts[i].constData());
    const int count = static_cast<int>(texts.size());
    if (!name.isEmpty())
        return PQsendQueryPrepared(connection, name.constData(), count, pointers.data(), nullptr,
                                   nullptr, 0) == 1;
    return PQsendQueryParams(connection, sql.constData(), count, nullptr, pointers.data(), nullptr,
                             nullptr, 0) == 1;
}

QByteArray PgConnection::statementFor(const Command& command, bool* prepares) const
{
    *prepares = false;
    if (command.texts.empty())
        return {};
    if (const auto found = statements_.find(command.sql); found != statements_.end())
        return found->second;
    if (statements_.size() >= kMostStatements)
        return {};
    *prepares = true;
    const QByteArray name = "formdesk_" + QByteArray::number(++statementsMade_);
    statements_.emplace(command.sql, name);
    return name;
}

// A command that finds the connection closed (the server restarted or ended
// the session while the desk was idle; libpq learns it only on sending)
// connects again and is sent once more when nothing of its transaction had
// reached the server before: then nothing is lost and nothing runs twice,
// since outside a transaction nothing is written but what may run twice
// (the bookkeeping that changes nothing the second time).
PgResult PgConnection::run(const QString& sql, const std::vector<QVariant>& values) const
{
    reconnectIfBroken();
    const bool firstToReachTheServer = !inTransaction() || !begunOnServer_;
    const std::vector<Command> queuedBefore =
        firstToReachTheServer ? queued_ : std::vector<Command>{};
    const Command command(sql, values);
    try {
        return exchange(command);
    } catch (const DbError& error) {
        if (!firstToReachTheServer || error.number() != dberr::ConnectionLost ||
            PQstatus(connection_) != CONNECTION_BAD)
            throw;
    }
    queued_ = queuedBefore;
    begunOnServer_ = false;
    reconnectIfBroken();
    return exchange(command);
}

void PgConnection::runLater(const QString& sql, const std::vector<QVariant>& values) const
{
    if (inTransaction())
        queue(Command(sql, values));
    else
        run(sql, values);
}

void PgConnection::queue(Command command) const
{
    ++commands_;
    queued_.push_back(std::move(command));
}

// Every command goes through libpq's pipeline: the queued ones and `last`
// are sent together and end with one sync, so that they cost one round trip.
// After a failed command the server skips the rest up to the sync; every
// result is read up to it before the pipeline is left, so that the
// connection is never left half way through one.
PgResult PgConnection::exchange(Command last) const
{
    ++commands_;
    std::vector<Command> commands = std::exchange(queued_, {});
    commands.push_back(std::move(last));
    if (inTransaction())
        begunOnServer_ = true;

    // What went into the pipeline, in order: each command, after the making
    // of its statement where the session had none.
    struct Sent {
        std::size_t command;
        bool prepares;
        bool made = false;
    };
    std::vector<Sent> sent;
    if (PQenterPipelineMode(connection_) == 1) {
        for (std::size_t i = 0; i < commands.size(); ++i) {
            const Command& command = commands[i];
            bool prepares = false;
            const QByteArray name = statementFor(command, &prepares);
            if (prepares) {
                if (PQsendPrepare(connection_, name.constData(), command.sql.constData(),
                                  static_cast<int>(command.texts.size()), nullptr) != 1) {
                    statements_.erase(command.sql);
                    break;
                }
                sent.push_back({i, true});
            }
            if (!command.send(connection_, name))
                break;
            sent.push_back({i, false});
        }
        if (PQpipelineSync(connection_) != 1) {
            // nothing comes back without the sync, and nothing was made
            for (const Sent& step : sent)
                if (step.prepares)
                    statements_.erase(commands[step.command].sql);
            sent.clear();
        }
    }
    pg_result* failure = nullptr;
    pg_result* lastResult = nullptr;
    for (Sent& step : sent) {
        while (pg_result* result = PQgetResult(connection_)) {
            const ExecStatusType status = PQresultStatus(result);
            const bool fine = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
            step.made = step.made || (fine && step.prepares);
            if (!fine && status != PGRES_PIPELINE_ABORTED && !failure) {
                failure = result;
            } else if (fine && !step.prepares && step.command + 1 == commands.size() &&
                       !lastResult) {
                lastResult = result;
            } else {
                PQclear(result);
            }
        }
    }
    // A statement whose making failed, was skipped after an earlier failure
    // or never went out does not exist on the server: it is made again when
    // its command comes next.
    for (const Sent& step : sent)
        if (step.prepares && !step.made)
            statements_.erase(commands[step.command].sql);
    if (!sent.empty())
        PQclear(PQgetResult(connection_)); // the sync's
    if (PQexitPipelineMode(connection_) != 1) {
        // results still owed (not seen so far): read and dropped
        while (pg_result* rest = PQgetResult(connection_))
            PQclear(rest);
        PQexitPipelineMode(connection_);
    }

    PgResult kept(lastResult);
    if (failure || !lastResult) {
        // Told after every result is read: a connection that broke off shows
        // as broken by then.
        const DbError error = errorFor(failure);
        PQclear(failure);
        throw error;
    }
    return kept;
}

void PgConnection::begin(const QString& savepoint) const
{
    // Nothing waits for these: they go with the first command of the level.
    if (depth_ == 0)
        queue(Command(QStringLiteral("BEGIN ISOLATION LEVEL READ COMMITTED"), {}));
    else
        queue(Command(QStringLiteral("SAVEPOINT %1").arg(quoteIdentifier(savepoint)), {}, true));
    ++depth_;
}

void PgConnection::commit(const QString& savepoint) const
{
    if (depth_ > 1) {
        // A RELEASE fails only where a command before it did: that one's
        // error is thrown by the run that sends them.
        queue(Command(QStringLiteral("RELEASE %1").arg(quoteIdentifier(savepoint)), {}));
        --depth_;
        return;
    }
    const QString token = QUuid::createUuid().toString(QUuid::WithoutBraces);
    queue(Command(QStringLiteral("INSERT INTO %1.commits (token) VALUES ($1)")
                      .arg(quoteIdentifier(QLatin1String(kBookkeepingSchema))),
                  {token}));
    try {
        run(QStringLiteral("COMMIT"));
        forgetTransaction();
        dropUndo();
        return;
    } catch (const DbError&) {
        // Refused, or never sent: the server kept nothing of it.
        if (PQstatus(connection_) != CONNECTION_BAD || !begunOnServer_) {
            endOutermost();
            throw;
        }
    }
    // The server may have committed before the connection broke: the token
    // tells.
    forgetTransaction();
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
    if (!queued_.empty() && queued_.back().opensLevel) {
        // The level never reached the server.
        queued_.pop_back();
        return;
    }
    // Sent with the next command; on a failed transaction they are what
    // makes it usable again, before anything else runs.
    const QString quoted = quoteIdentifier(savepoint);
    queue(Command(QStringLiteral("ROLLBACK TO %1").arg(quoted), {}));
    queue(Command(QStringLiteral("RELEASE %1").arg(quoted), {}));
}

void PgConnection::endOutermost() const noexcept
{
    // What is still queued belongs to this transaction: it is dropped with it.
    const bool begun = begunOnServer_;
    forgetTransaction();
    if (begun && PQstatus(connection_) == CONNECTION_OK)
        PQclear(PQexec(connection_, "ROLLBACK"));
    runUndo();
}

void PgConnection::forgetTransaction() const noexcept
{
    depth_ = 0;
    queued_.clear();
    begunOnServer_ = false;
    ++commands_;
}

} // namespace formdesk
