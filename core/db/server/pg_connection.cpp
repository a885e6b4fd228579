#include "core/db/server/pg_connection.h"

#include "core/db/server_uri.h"

#include <QElapsedTimer>
#include <QUuid>
#include <algorithm>
#include <cerrno>
#include <libpq-fe.h>
#include <poll.h>
#include <sys/socket.h>

namespace formdesk {

namespace {

// libpq's own limits, unless the URI sets them: a connection attempt gives
// up after 5 seconds (not counting the host name's lookup), and the kernel
// gives up on a peer that stops answering within about 11 seconds
// (keepalive probes after 5 idle seconds, every 2, three of them) or that
// leaves sent data unacknowledged for 10.
constexpr std::pair<const char*, const char*> kTimeLimits[] = {
    {"connect_timeout", "5"},     {"keepalives", "1"},       {"keepalives_idle", "5"},
    {"keepalives_interval", "2"}, {"keepalives_count", "3"}, {"tcp_user_timeout", "10000"}};

// The whole of connecting, every address of the host tried, within libpq's
// connect_timeout.
constexpr std::chrono::milliseconds kConnectWait{5000};

// How long settling a lost commit waits for the old transaction to end
// after its session was ended.
constexpr const char* kSettleLockTimeout = "2s";

// Waits until the socket is ready for `events`; false when the deadline
// passed first. An invalid socket is left to libpq to report.
bool waitForSocket(int socket, short events, const QDeadlineTimer& deadline)
{
    if (socket < 0)
        return true;
    for (;;) {
        pollfd watched{socket, events, 0};
        const qint64 remaining = deadline.remainingTime();
        if (remaining == 0)
            return false;
        const int ready = poll(&watched, 1, static_cast<int>(std::min<qint64>(remaining, 1000)));
        if (ready > 0)
            return true;
        if (ready < 0 && errno != EINTR)
            return true;
    }
}

// Starts a connection to `uri` with the time limits it does not set itself,
// and drives it to the end within `deadline`. Returns the connection, good
// or failed with libpq's reason; nothing when the deadline passed (then
// `failure` says so).
pg_conn* openConnection(const QString& uri, const QDeadlineTimer& deadline, QString* failure)
{
    const QByteArray expanded = uri.toUtf8();
    // In index order, a later keyword wins: the URI's own settings override
    // the limits, and the encoding is always the one values are read in.
    std::vector<const char*> keywords;
    std::vector<const char*> values;
    for (const auto& [keyword, value] : kTimeLimits) {
        keywords.push_back(keyword);
        values.push_back(value);
    }
    keywords.insert(keywords.end(), {"dbname", "client_encoding", nullptr});
    values.insert(values.end(), {expanded.constData(), "UTF8", nullptr});
    pg_conn* connection = PQconnectStartParams(keywords.data(), values.data(), 1);
    if (!connection) {
        *failure = QStringLiteral("out of memory");
        return nullptr;
    }
    PostgresPollingStatusType state = PGRES_POLLING_WRITING;
    while (PQstatus(connection) != CONNECTION_BAD && state != PGRES_POLLING_OK &&
           state != PGRES_POLLING_FAILED) {
        const short events = state == PGRES_POLLING_READING ? POLLIN : POLLOUT;
        if (!waitForSocket(PQsocket(connection), events, deadline)) {
            PQfinish(connection);
            *failure = QStringLiteral("the server did not answer within %1 seconds")
                           .arg(kConnectWait.count() / 1000);
            return nullptr;
        }
        state = PQconnectPoll(connection);
    }
    return connection;
}

// A table the desk's role may not write is read-only to the desk.
int errorNumberForState(const QByteArray& state)
{
    static const std::vector<std::pair<QByteArray, int>> kNumbers = {
        {"23505", dberr::DuplicateKey},   {"23502", dberr::FieldRequired},
        {"23514", dberr::ValidationRule}, {"22P02", dberr::TypeConversion},
        {"22007", dberr::TypeConversion}, {"22008", dberr::TypeConversion},
        {"42P01", dberr::NoSuchTable},    {"42703", dberr::NoSuchField},
        {"40001", dberr::Locked},         {"40P01", dberr::Locked},
        {"55P03", dberr::Locked},         {"3F000", dberr::FileNotFound},
        {"42501", dberr::ReadOnly}};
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
    if (!connection)
        return QStringLiteral("no connection");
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

// The deadline of one public call: every wait inside it, connecting again
// included, ends by then.
class PgConnection::Budget {
public:
    explicit Budget(const PgConnection& connection,
                    QDeadlineTimer deadline = QDeadlineTimer(kLongestWait))
        : connection_(connection), owner_(!connection.budget_)
    {
        if (owner_)
            connection_.budget_ = deadline;
    }
    ~Budget()
    {
        if (owner_)
            connection_.budget_.reset();
    }
    Budget(const Budget&) = delete;
    Budget& operator=(const Budget&) = delete;

private:
    const PgConnection& connection_;
    bool owner_;
};

PgConnection::PgConnection(pg_conn* connection, QString uri, SessionLimits limits)
    : connection_(connection), uri_(std::move(uri)), limits_(std::move(limits))
{
}

PgConnection::~PgConnection()
{
    PQfinish(connection_);
}

std::shared_ptr<PgConnection> PgConnection::connect(const QString& uri, const SessionLimits& limits)
{
    const QDeadlineTimer overall(kLongestWait);
    QString failure;
    pg_conn* connection =
        openConnection(uri, std::min(overall, QDeadlineTimer(kConnectWait)), &failure);
    const auto notReached = [&uri](const QString& message) {
        return DbError(dberr::ServerNotReached,
                       QStringLiteral("The office server %1 could not be used: %2 (%3)")
                           .arg(serverNameOf(uri), failureKind(message), message),
                       uri);
    };
    if (!connection || PQstatus(connection) != CONNECTION_OK) {
        const QString message = connection ? messageOf(connection) : failure;
        PQfinish(connection);
        throw notReached(message);
    }
    std::shared_ptr<PgConnection> made(new PgConnection(connection, uri, limits));
    const Budget budget(*made, overall);
    try {
        made->prepareSession();
    } catch (const DbError&) {
        throw notReached(made->brokenBecause());
    }
    try {
        // Tokens are looked up only right after a commit: a day's are plenty.
        made->run(QStringLiteral("DELETE FROM %1.commits WHERE committed_at < pg_catalog.now() "
                                 "- interval '1 day'")
                      .arg(quoteIdentifier(QLatin1String(kBookkeepingSchema))));
    } catch (const DbError&) {
        // a server without the bookkeeping (or a desk not allowed to prune) works all the same
    }
    return made;
}

// One round trip. search_path comes first, so that nothing of the session
// runs another's code; the limits follow. A session of this connection that
// ran before a break is ended when it still runs (the server learns of a
// silent network only from its keepalives): it may hold a lock, or hold a
// COMMIT not yet answered. Only the desk's own role's sessions qualify.
void PgConnection::prepareSession() const
{
    PQsetNoticeProcessor(connection_, ignoreNotice, nullptr);
    statements_.clear(); // a new session has none
    std::vector<Command> commands;
    commands.emplace_back(QStringLiteral("SET search_path = pg_catalog, pg_temp"),
                          std::vector<QVariant>{});
    commands.emplace_back(QStringLiteral("SET DateStyle = ISO, YMD"), std::vector<QVariant>{});
    commands.emplace_back(
        QStringLiteral("SELECT pg_catalog.set_config('lock_timeout', $1, false), "
                       "pg_catalog.set_config('idle_in_transaction_session_timeout', $2, false)"),
        std::vector<QVariant>{limits_.lockTimeout, limits_.idleInTransaction});
    if (backendPid_ != 0)
        commands.emplace_back(
            QStringLiteral("SELECT pg_catalog.pg_terminate_backend(pid) FROM "
                           "pg_catalog.pg_stat_activity WHERE pid = $1 AND "
                           "pg_catalog.date_part('epoch', backend_start) = $2 AND "
                           "usename = CURRENT_USER"),
            std::vector<QVariant>{qlonglong(backendPid_), QString::fromLatin1(backendStart_)});
    commands.emplace_back(
        QStringLiteral("SELECT pid, pg_catalog.date_part('epoch', backend_start) FROM "
                       "pg_catalog.pg_stat_activity WHERE pid = pg_catalog.pg_backend_pid()"),
        std::vector<QVariant>{});
    const PgResult session = send(std::move(commands), deadlineFor(kAnswerWait));
    // The server's own number of the process, which PQbackendPID gives too
    // unless a pooler stands between (it gives one of its own then).
    const bool known = session.rows() > 0;
    backendPid_ = known ? static_cast<int>(session.integer(0, 0)) : 0;
    backendStart_ = known ? QByteArray(session.raw(0, 1)) : QByteArray();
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
    reconnect();
}

void PgConnection::reconnect() const
{
    PQfinish(connection_);
    connection_ = nullptr;
    statements_.clear();
    QString failure;
    connection_ = openConnection(uri_, deadlineFor(kConnectWait), &failure);
    givenUp_ = connection_ ? QString() : failure;
    if (PQstatus(connection_) != CONNECTION_OK)
        throw connectionLost(brokenBecause());
    prepareSession();
}

QString PgConnection::brokenBecause() const
{
    return givenUp_.isEmpty() ? messageOf(connection_) : givenUp_;
}

QDeadlineTimer PgConnection::deadlineFor(std::chrono::milliseconds wait) const
{
    const QDeadlineTimer own(wait);
    return budget_ ? std::min(own, *budget_) : own;
}

void PgConnection::awaitResult(const QDeadlineTimer& deadline, const QElapsedTimer& since) const
{
    while (PQconsumeInput(connection_) == 1 && PQisBusy(connection_) == 1) {
        if (waitForSocket(PQsocket(connection_), POLLIN, deadline))
            continue;
        // The network went silent, or the server stopped: the connection is
        // closed here, and libpq then finds it closed.
        givenUp_ = QStringLiteral("the server did not answer for %1 seconds")
                       .arg((since.elapsed() + 500) / 1000);
        shutdown(PQsocket(connection_), SHUT_RDWR);
        PQconsumeInput(connection_);
        return;
    }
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
    if (message.isEmpty() || !givenUp_.isEmpty())
        message = brokenBecause();
    if (PQstatus(connection_) == CONNECTION_BAD)
        return connectionLost(message);
    const QByteArray state(PQresultErrorField(result, PG_DIAG_SQLSTATE));
    return DbError(errorNumberForState(state),
                   QStringLiteral("%1 (office server %2)").arg(message, serverName()), uri_);
}

// A command sent for a file other than the one whose call sent it names its
// own file; an UPDATE that had to change a row and changed none (the
// division by zero of runLaterRowRequired) is RecordDeleted.
DbError PgConnection::errorOf(const Command& command, pg_result* result) const
{
    const DbError error = errorFor(result);
    if (error.number() == dberr::ConnectionLost)
        return error;
    const bool rowGone =
        command.rowRequired && QByteArray(PQresultErrorField(result, PG_DIAG_SQLSTATE)) == "22012";
    const DbError told = rowGone ? DbError::recordDeleted() : error;
    return command.file.isEmpty() ? told : told.ofFile(command.file);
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
    return runWaiting(Command(sql, values), kAnswerWait);
}

PgResult PgConnection::runWaiting(const Command& command, std::chrono::milliseconds wait) const
{
    for (auto ahead = readAhead_.begin(); ahead != readAhead_.end(); ++ahead) {
        if (!ahead->command.sameAs(command))
            continue;
        PgResult result(std::move(*ahead->result));
        readAhead_.erase(ahead);
        return result;
    }
    const Budget budget(*this);
    reconnectIfBroken();
    const bool firstToReachTheServer = !inTransaction() || !begunOnServer_;
    const std::vector<Command> queuedBefore =
        firstToReachTheServer ? queued_ : std::vector<Command>{};
    try {
        return exchange(command, wait);
    } catch (const DbError& error) {
        // A connection this class gave up on may have run the command.
        if (!firstToReachTheServer || error.number() != dberr::ConnectionLost ||
            PQstatus(connection_) != CONNECTION_BAD || !givenUp_.isEmpty())
            throw;
    }
    queued_ = queuedBefore;
    begunOnServer_ = false;
    reconnectIfBroken();
    return exchange(command, wait);
}

void PgConnection::runLater(const QString& sql, const std::vector<QVariant>& values) const
{
    if (inTransaction())
        queue(Command(sql, values));
    else
        run(sql, values);
}

void PgConnection::readAhead(const QString& sql, const std::vector<QVariant>& values,
                             const QString& table, const QString& file) const
{
    if (!inTransaction())
        return;
    Command command(sql, values);
    command.readAheadOf = table;
    command.file = file;
    queue(std::move(command));
}

void PgConnection::forgetReadAhead(const QString& table) const
{
    std::erase_if(readAhead_,
                  [&table](const ReadAhead& ahead) { return ahead.command.readAheadOf == table; });
    std::erase_if(queued_,
                  [&table](const Command& command) { return command.readAheadOf == table; });
}

// The count of the rows the UPDATE returned divides: none fails the command
// (and with it the pipeline, the commit included) on the server itself.
void PgConnection::runLaterRowRequired(const QString& update, const std::vector<QVariant>& values,
                                       const QString& file) const
{
    Command command(
        QStringLiteral("WITH changed AS (%1 RETURNING 1) SELECT 1 / pg_catalog.count(*) FROM "
                       "changed")
            .arg(update),
        values);
    command.rowRequired = true;
    command.file = file;
    if (!inTransaction()) {
        runWaiting(command, kAnswerWait);
        return;
    }
    queue(std::move(command));
}

void PgConnection::sendEditsWithCommit() const
{
    editsWithCommit_ = inTransaction();
}

void PgConnection::queue(Command command) const
{
    ++commands_;
    queued_.push_back(std::move(command));
}

PgResult PgConnection::exchange(Command last, std::chrono::milliseconds answerWait) const
{
    ++commands_;
    std::vector<Command> commands = std::exchange(queued_, {});
    commands.push_back(std::move(last));
    if (inTransaction())
        begunOnServer_ = true;
    return send(std::move(commands), deadlineFor(answerWait));
}

// Every command goes through libpq's pipeline: the commands are sent
// together and end with one sync, so that they cost one round trip. After a
// failed command the server skips the rest up to the sync; every result is
// read up to it before the pipeline is left, so that the connection is never
// left half way through one. No result is waited for beyond `deadline`.
PgResult PgConnection::send(std::vector<Command> commands, const QDeadlineTimer& deadline,
                            std::optional<std::size_t> wanted) const
{
    const std::size_t kept = wanted.value_or(commands.size() - 1);
    QElapsedTimer since;
    since.start();
    const auto next = [&]() -> pg_result* {
        awaitResult(deadline, since);
        return PQgetResult(connection_);
    };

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
    std::size_t failed = 0;
    pg_result* keptResult = nullptr;
    for (Sent& step : sent) {
        while (pg_result* result = next()) {
            const ExecStatusType status = PQresultStatus(result);
            const bool fine = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
            step.made = step.made || (fine && step.prepares);
            const Command& command = commands[step.command];
            if (!fine && status != PGRES_PIPELINE_ABORTED && !failure) {
                failure = result;
                failed = step.command;
            } else if (fine && !step.prepares && !command.readAheadOf.isEmpty()) {
                readAhead_.push_back({command, std::make_shared<PgResult>(result)});
            } else if (fine && !step.prepares && step.command == kept && !keptResult) {
                keptResult = result;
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
        PQclear(next()); // the sync's
    if (PQexitPipelineMode(connection_) != 1) {
        // results still owed (not seen so far): read and dropped
        while (pg_result* rest = next())
            PQclear(rest);
        PQexitPipelineMode(connection_);
    }

    PgResult result(keptResult);
    if (failure || !keptResult) {
        readAhead_.clear();
        // Told after every result is read: a connection that broke off shows
        // as broken by then.
        const DbError error = failure ? errorOf(commands[failed], failure) : errorFor(failure);
        PQclear(failure);
        throw error;
    }
    return result;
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
    const Budget budget(*this);
    const QString token = QUuid::createUuid().toString(QUuid::WithoutBraces);
    queue(Command(QStringLiteral("INSERT INTO %1.commits (token) VALUES ($1)")
                      .arg(quoteIdentifier(QLatin1String(kBookkeepingSchema))),
                  {token}));
    try {
        runWaiting(Command(QStringLiteral("COMMIT"), {}), kCommitAnswerWait);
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
    // The server may have committed before the connection broke, or may
    // still be committing.
    forgetTransaction();
    std::optional<bool> kept;
    QString why;
    try {
        kept = settle(token);
    } catch (const DbError& error) {
        why = error.description();
    }
    if (kept && *kept) {
        dropUndo();
        return;
    }
    runUndo();
    if (kept)
        throw connectionLost(QStringLiteral("the change was not stored"));
    throw DbError::commitOutcomeUnknown(
        QStringLiteral("The connection to the office server %1 broke off before the server "
                       "answered the commit, and whether it kept the change could not be "
                       "learnt. %2")
            .arg(serverName(), why),
        uri_);
}

// A new session ends the old one (prepareSession), then the token goes in
// again: its unique key makes the insert wait for the old transaction while
// it still runs; a conflict means the old one stored it.
bool PgConnection::settle(const QString& token) const
{
    reconnect();
    std::vector<Command> commands;
    commands.emplace_back(QStringLiteral("SELECT pg_catalog.set_config('lock_timeout', $1, false)"),
                          std::vector<QVariant>{QString::fromLatin1(kSettleLockTimeout)});
    commands.emplace_back(QStringLiteral("INSERT INTO %1.commits (token) VALUES ($1) ON CONFLICT "
                                         "(token) DO NOTHING RETURNING token")
                              .arg(quoteIdentifier(QLatin1String(kBookkeepingSchema))),
                          std::vector<QVariant>{token});
    commands.emplace_back(QStringLiteral("SELECT pg_catalog.set_config('lock_timeout', $1, false)"),
                          std::vector<QVariant>{limits_.lockTimeout});
    ++commands_;
    // The pipeline is one implicit transaction: a lock_timeout undoes the
    // setting with it.
    return send(std::move(commands), deadlineFor(kAnswerWait), 1).rows() == 0;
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
    readAhead_.clear();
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
    if (begun && PQstatus(connection_) == CONNECTION_OK) {
        try {
            send({Command(QStringLiteral("ROLLBACK"), {})}, deadlineFor(kAnswerWait));
        } catch (const DbError&) {
            // a session that broke off ends its transaction itself
        }
    }
    runUndo();
}

void PgConnection::forgetTransaction() const noexcept
{
    depth_ = 0;
    queued_.clear();
    readAhead_.clear();
    editsWithCommit_ = false;
    begunOnServer_ = false;
    ++commands_;
}

} // namespace formdesk
