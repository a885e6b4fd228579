#pragma once

#include "core/db/db_error.h"
#include "core/db/sql_identifier.h"
#include "core/db/transaction_undo.h"

#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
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

// One libpq connection to an office server. Values are always bound, never
// pasted into a command. Server failures leave as the engine's numbered
// errors, naming the server.
class PgConnection : public TransactionUndo {
public:
    // Connects to `uri`; throws ServerNotReached naming the server and what
    // went wrong (not reached, authentication failed, database missing).
    static std::shared_ptr<PgConnection> connect(const QString& uri);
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
    // Counts the commands run or queued on this connection: a row read while
    // it is unchanged is still the row the connection's transaction sees.
    quint64 commandCount() const { return commands_; }

    // Transactions nest: the outermost is a server transaction (READ
    // COMMITTED), the inner ones savepoints named `savepoint`. Beginning a
    // level and ending an inner one are queued as runLater queues.
    void begin(const QString& savepoint) const;
    // Ends the innermost level. The outermost commit writes a token into
    // "formdesk"."commits" just before COMMIT; when the connection breaks
    // during COMMIT the token, looked up after reconnecting, tells whether the
    // transaction was kept (returns) or not (ConnectionLost). A failed commit
    // leaves the transaction rolled back.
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

        QByteArray sql;
        std::vector<QByteArray> texts;
        std::vector<bool> nulls;
        // A SAVEPOINT: while it is the last queued, a rollback of its level
        // just drops it.
        bool opensLevel;
    };

    PgConnection(pg_conn* connection, QString uri);
    void prepareSession() const;
    // Connects again when the connection broke, outside a transaction.
    void reconnectIfBroken() const;
    // Sends the queued commands and `last` in one pipeline and one round
    // trip; the result of `last`, or the first error.
    PgResult exchange(Command last) const;
    void queue(Command command) const;
    // The prepared statement that runs `command`, made in `pipeline` when
    // the session has none yet (`*prepares` then set); empty when it runs
    // unnamed: commands without values, which are parsed in no time, and
    // any beyond the session's statements.
    QByteArray statementFor(const Command& command, bool* prepares) const;
    bool tokenStored(const QString& token) const;
    DbError errorFor(pg_result* result) const;
    DbError connectionLost(const QString& what) const;
    void endOutermost() const noexcept;
    // The transaction is over: nothing queued, nothing begun on the server.
    void forgetTransaction() const noexcept;

    pg_conn* connection_;
    QString uri_;
    mutable int depth_ = 0;
    mutable std::vector<Command> queued_;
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
