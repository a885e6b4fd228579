#pragma once

#include "core/db/db_error.h"
#include "core/db/shared/sql_identifier.h"
#include "core/db/shared/transaction_undo.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QString>
#include <QVariant>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

struct pg_conn;
struct pg_result;

namespace formdesk {

// The rows a server command returned, as text (libpq's text format).
class PgResult {
public:
    explicit PgResult(pg_result* result) : result_(result) {}
    ~PgResult();
    PgResult(PgResult&& other) noexcept : result_(std::exchange(other.result_, nullptr)) {}
    PgResult(const PgResult&) = delete;
    PgResult& operator=(const PgResult&) = delete;
    PgResult& operator=(PgResult&&) = delete;

    int rows() const;
    int columns() const;
    bool isNull(int row, int column) const;
    // The field as the server wrote it; "" for Null.
    const char* raw(int row, int column) const;
    int length(int row, int column) const;
    QString text(int row, int column) const;
    qint64 integer(int row, int column) const;
    // How many rows an INSERT, UPDATE or DELETE touched.
    int changedRows() const;

private:
    friend class PgConnection;
    pg_result* result_;
};

// The limits each session sets for itself right after connecting (the
// office database's own defaults hold where a pooler hands the session's
// commands to other server connections): how long a command waits for a
// lock, and how long the server keeps a session idle inside a transaction
// (a desk whose network died) before it ends it and frees what it holds.
struct SessionLimits {
    QString lockTimeout = QStringLiteral("5s");
    QString idleInTransaction = QStringLiteral("10s");
};

// One libpq connection to an office server. Values are always bound, never
// pasted into a command. Server failures leave as the engine's numbered
// errors, naming the server.
//
// Only the server's own functions run: each session sets search_path to
// pg_catalog and pg_temp before anything else, and the commands name the
// functions they call with their schema. No call waits on the network
// longer than kLongestWait, connecting again included: libpq is polled with
// deadlines of this connection's own, since a network that goes silent keeps
// a TCP connection open (a relay, a pooler, a NAT answers its keepalives).
class PgConnection : public TransactionUndo {
public:
    // The longest any call of this class keeps its caller waiting on the
    // network, when the network goes silent (a host-name lookup excepted).
    static constexpr std::chrono::milliseconds kLongestWait{14500};

    // Connects to `uri`; throws ServerNotReached naming the server and what
    // went wrong (not reached, authentication failed, database missing).
    // Unless the URI sets them, libpq's connect_timeout is 5 seconds and TCP
    // keepalives and tcp_user_timeout give up on a dead peer within 11.
    static std::shared_ptr<PgConnection> connect(const QString& uri,
                                                 const SessionLimits& limits = SessionLimits());
    ~PgConnection();
    PgConnection(const PgConnection&) = delete;
    PgConnection& operator=(const PgConnection&) = delete;

    const QString& uri() const { return uri_; }

    // Runs one command with bound values (stored form as toStoredValue gives
    // it: null, qlonglong, double, QString), together with the commands
    // queued before it. A connection found broken outside a transaction (or
    // before anything of it reached the server) is made again once before the
    // command runs; a command the broken connection failed throws
    // ConnectionLost. The first queued command that fails throws its error
    // here, and the commands after it are not run.
    PgResult run(const QString& sql, const std::vector<QVariant>& values = {}) const;
    // Inside a transaction, queues a command whose result nothing waits for:
    // it goes to the server with the next run (or the commit), in the same
    // round trip. Outside one it runs at once.
    void runLater(const QString& sql, const std::vector<QVariant>& values = {}) const;
    // Inside a transaction, queues a read whose result a later run of the
    // same command (text and values) takes without a round trip of its own:
    // the read goes to the server with the next command that goes out.
    // `table` names what it reads: a write to it (forgetReadAhead) drops the
    // result, and so does the transaction's end. Outside one it does nothing.
    // Its failure is told of the data file `file`, whichever run sends it.
    void readAhead(const QString& sql, const std::vector<QVariant>& values, const QString& table,
                   const QString& file) const;
    // A write to `table` is about to go out or be queued: reads of it made
    // ahead no longer tell what the transaction sees.
    void forgetReadAhead(const QString& table) const;
    // Inside a transaction, queues an UPDATE (without RETURNING) of one row
    // that the server fails when it changes no row, so that the commit it goes
    // with keeps nothing then and throws RecordDeleted. Its failure, that one
    // or another, is told of the data file `file` whose table it writes: the
    // commit that tells it may be another file's.
    void runLaterRowRequired(const QString& update, const std::vector<QVariant>& values,
                             const QString& file) const;
    // Lets the open transaction's edits wait for the commit
    // (Database::sendEditsWithCommit); until the transaction ends.
    void sendEditsWithCommit() const;
    bool sendsEditsWithCommit() const { return editsWithCommit_; }
    // Counts the commands run or queued on this connection: a row read while
    // it is unchanged is still the row the connection's transaction sees.
    quint64 commandCount() const { return commands_; }

    // Transactions nest: the outermost is a server transaction (READ
    // COMMITTED), the inner ones savepoints named `savepoint`. Beginning a
    // level and ending an inner one are queued as runLater queues.
    void begin(const QString& savepoint) const;
    // Ends the innermost level. The outermost commit writes a token into
    // "formdesk"."commits" just before COMMIT. When the connection breaks
    // during COMMIT the outcome is settled, never guessed: after connecting
    // again the old session is ended and the token inserted once more with
    // ON CONFLICT DO NOTHING, which waits for the old transaction. Nothing
    // inserted: it was kept (returns). A row inserted: it was not
    // (ConnectionLost), and a late COMMIT of the old session now fails on the
    // token. When that cannot be learnt, DbError::commitOutcomeUnknown. A
    // failed commit leaves the transaction rolled back.
    void commit(const QString& savepoint) const;
    // Ends the innermost level discarding its changes. Never throws; the
    // outermost rollback also runs every record set's undo.
    void rollback(const QString& savepoint) const noexcept;
    bool inTransaction() const override { return depth_ > 0; }

    // The server's name for messages.
    QString serverName() const;

private:
    // A command with its values in libpq's text form.
    struct Command {
        Command(const QString& text, const std::vector<QVariant>& values, bool opens = false);
        // Sends the command as the statement `name`, or unnamed when empty.
        bool send(pg_conn* connection, const QByteArray& name) const;
        bool sameAs(const Command& other) const
        {
            return sql == other.sql && texts == other.texts && nulls == other.nulls;
        }

        QByteArray sql;
        std::vector<QByteArray> texts;
        std::vector<bool> nulls;
        // A SAVEPOINT: while it is the last queued, a rollback of its level
        // just drops it.
        bool opensLevel;
        // A read made ahead (readAhead): its result is kept, for the table named.
        QString readAheadOf;
        // Fails by a division by zero when its UPDATE changed no row.
        bool rowRequired = false;
        // The data file whose table the command reads or writes, when the
        // run that sends it may be another file's: its failure names this one.
        QString file;
    };
    // A result read ahead, waiting for its command's run.
    struct ReadAhead {
        Command command;
        std::shared_ptr<PgResult> result;
    };

    class Budget;

    PgConnection(pg_conn* connection, QString uri, SessionLimits limits);
    // Sets the session up (search_path first) and learns its server process.
    void prepareSession() const;
    // Connects again when the connection broke, outside a transaction.
    void reconnectIfBroken() const;
    // Drops the broken connection and makes a new one; the server session of
    // the old one, if it still runs, is ended. Throws ConnectionLost.
    void reconnect() const;
    void endOldSession(int pid, const QByteArray& started) const;
    // Sends the queued commands and `last` in one pipeline and one round
    // trip; the result of `last`, or the first error. Waits for the server's
    // answer at most `answerWait` (and never beyond the call's budget), then
    // gives the connection up as broken.
    PgResult exchange(Command last, std::chrono::milliseconds answerWait = kAnswerWait) const;
    // run, waiting for the answer at most `wait`.
    PgResult runWaiting(const Command& command, std::chrono::milliseconds wait) const;
    // Sends `commands` in one pipeline; the result of the `wanted` one (the
    // last by default), or the first error.
    PgResult send(std::vector<Command> commands, const QDeadlineTimer& deadline,
                  std::optional<std::size_t> wanted = std::nullopt) const;
    // Waits until a result can be read without blocking, or the deadline
    // passes: then the connection is closed and counts as broken. `since`:
    // when the wait for the answer began.
    void awaitResult(const QDeadlineTimer& deadline, const QElapsedTimer& since) const;
    QDeadlineTimer deadlineFor(std::chrono::milliseconds wait) const;
    // Whether the token's transaction was kept (see commit).
    bool settle(const QString& token) const;
    void queue(Command command) const;
    // The prepared statement that runs `command`, made in `pipeline` when
    // the session has none yet (`*prepares` then set); empty when it runs
    // unnamed: commands without values, which are parsed in no time, and
    // any beyond the session's statements.
    QByteArray statementFor(const Command& command, bool* prepares) const;
    DbError errorFor(pg_result* result) const;
    // The error of `command`'s failed `result`.
    DbError errorOf(const Command& command, pg_result* result) const;
    // Why the connection broke, in libpq's words or this class's.
    QString brokenBecause() const;
    DbError connectionLost(const QString& what) const;
    void endOutermost() const noexcept;
    // The transaction is over: nothing queued, nothing begun on the server.
    void forgetTransaction() const noexcept;

    // A statement that waits for a lock up to the session's lock_timeout
    // is answered well within this.
    static constexpr std::chrono::milliseconds kAnswerWait{8000};
    // The COMMIT's answer, leaving room within kLongestWait to connect again
    // and settle the commit's outcome.
    static constexpr std::chrono::milliseconds kCommitAnswerWait{6500};

    mutable pg_conn* connection_;
    QString uri_;
    SessionLimits limits_;
    // The server process of the session and when it started, so that after a
    // break the session is ended when it still runs, and no other.
    mutable int backendPid_ = 0;
    mutable QByteArray backendStart_;
    // Set when this class gave the connection up (the server did not answer).
    mutable QString givenUp_;
    // The deadline of the public call in progress.
    mutable std::optional<QDeadlineTimer> budget_;
    mutable int depth_ = 0;
    mutable std::vector<Command> queued_;
    mutable std::vector<ReadAhead> readAhead_;
    mutable bool editsWithCommit_ = false;
    // Whether the open transaction's BEGIN went to the server.
    mutable bool begunOnServer_ = false;
    mutable quint64 commands_ = 0;
    // The session's prepared statements by their text: the server parses and
    // plans a command the desk repeats (a row read, a store) only once.
    mutable std::unordered_map<QByteArray, QByteArray> statements_;
    mutable quint64 statementsMade_ = 0;
    static constexpr std::size_t kMostStatements = 256;
};

// A transaction that rolls back unless committed; a savepoint inside an
// open one.
class PgTransaction {
public:
    PgTransaction(const PgConnection& connection, QString savepoint)
        : connection_(connection), savepoint_(std::move(savepoint))
    {
        connection_.begin(savepoint_);
    }
    ~PgTransaction()
    {
        if (open_)
            connection_.rollback(savepoint_);
    }
    PgTransaction(const PgTransaction&) = delete;
    PgTransaction& operator=(const PgTransaction&) = delete;

    void commit()
    {
        open_ = false;
        connection_.commit(savepoint_);
    }

private:
    const PgConnection& connection_;
    QString savepoint_;
    bool open_ = true;
};

// The name of the bookkeeping schema of the office server and its table of
// commit tokens.
inline constexpr const char* kBookkeepingSchema = "formdesk";

// The value in libpq's text form, for binding; `isNull` set for Null.
QByteArray serverTextOf(const QVariant& stored, bool* isNull);

} // namespace formdesk
