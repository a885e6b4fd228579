#pragma once

#include "core/db/db_error.h"
#include "core/db/shared/sql_identifier.h"
#include "core/db/shared/transaction_undo.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace formdesk {

// The collation that compares texts without regard to case (Qt's case
// folding, so that non-ASCII letters match too).
inline constexpr const char* kFoldedCollation = "FOLDED";
// SQLite's built-in collation that folds ASCII letters only: an index that
// it orders serves a search of the same collation, and any tool reads it.
inline constexpr const char* kAsciiFoldedCollation = "NOCASE";

// One open SQLite file. SQLite failures leave it as the engine's numbered
// errors, naming this file.
class SqliteConnection : public TransactionUndo {
public:
    enum class Access { ReadWrite, ReadOnly };

    // Opens an existing file (never creates one). Throws DbError.
    static std::shared_ptr<SqliteConnection> open(const QString& path, Access access);
    // Opens or creates a file to build a database in.
    static std::shared_ptr<SqliteConnection> create(const QString& path);
    // A database in memory only, to read a schema written as SQL.
    static std::shared_ptr<SqliteConnection> inMemory();
    ~SqliteConnection();
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    const QString& path() const { return path_; }
    sqlite3* handle() const { return db_; }

    // Runs statements that return no rows.
    void execute(const QString& sql) const;
    // The same, refused at once (Locked as a locked file) where execute would
    // wait for another program to finish writing.
    void executeWithoutWaiting(const QString& sql) const;
    qint64 lastInsertedRowid() const;
    int changedRows() const;
    // Whether a transaction is open (outside one every statement commits).
    bool inTransaction() const override;

    // How long a statement waits for another program's write: from the
    // first refusal (`since`) up to `limit`.
    struct Wait {
        std::chrono::steady_clock::time_point since;
        std::chrono::milliseconds limit{0};
    };

    // Before a write: when the file under this name is another one than the
    // file opened (another device or inode, as after a repair that had to
    // replace it), the connection opens the new one, so that nothing is
    // written into a file that no longer has a name. Statements prepare
    // themselves again at their next use. Not inside a transaction.
    void reopenIfReplaced() const;
    // Counts the reopenings.
    quint64 generation() const { return generation_; }

    // The numbered error for SQLite result `rc`, with SQLite's message.
    DbError errorFor(int rc) const;
    // The error for a file that is damaged or not a database at all.
    DbError damagedError() const;

private:
    SqliteConnection(sqlite3* db, QString path);
    static std::shared_ptr<SqliteConnection> openWithFlags(const QString& path, int flags);
    // This file's path, and those of the files attached to it, for messages.
    QString filesNamed() const;
    static sqlite3* openHandle(const QString& path, int flags, Wait* wait);

    struct FileIdentity {
        quint64 device = 0;
        quint64 inode = 0;
        bool known = false;
        static FileIdentity of(const QString& path);
    };

    // The handle follows the file under the name (reopenIfReplaced).
    mutable sqlite3* db_;
    QString path_;
    mutable Wait wait_;
    int flags_ = 0;
    mutable FileIdentity identity_;
    mutable quint64 generation_ = 0;
};

// A prepared statement. Values go in and come out in stored form: null,
// qlonglong, double, QString or QByteArray.
class SqliteStatement {
public:
    SqliteStatement(const SqliteConnection& connection, const QString& sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    // Binds parameter `index` (1-based); the statement is reset first.
    void bind(int index, const QVariant& stored);
    // Steps once: true when a row is ready, false when done. Throws DbError.
    bool next();
    // Steps to the end, for statements that return no rows.
    void run();
    void reset();

    int columnCount() const;
    QVariant column(int index) const;
    qint64 integer(int index) const;
    QString text(int index) const;

private:
    void prepare();
    // Prepares again on the connection's new file after a reopen.
    void followReopen();

    const SqliteConnection& connection_;
    QByteArray sql_;
    sqlite3_stmt* statement_ = nullptr;
    quint64 generation_ = 0;
    bool stepped_ = false;
};

// A transaction that rolls back unless committed; nests inside another.
// When it is the outermost one and its commit fails (the other program still
// reads the file), the whole transaction is rolled back: the connection never
// stays inside a transaction that nothing will commit.
class SqliteSavepoint {
public:
    explicit SqliteSavepoint(const SqliteConnection& connection);
    ~SqliteSavepoint();
    SqliteSavepoint(const SqliteSavepoint&) = delete;
    SqliteSavepoint& operator=(const SqliteSavepoint&) = delete;

    // Throws DbError; the savepoint is then rolled back when it goes.
    void commit();

private:
    void rollBack() noexcept;

    const SqliteConnection& connection_;
    bool outermost_;
    bool open_ = true;
};

// The first column of every row `sql` gives, as text; `argument`, unless
// null, bound to its first parameter. Throws DbError.
QStringList firstColumnOf(const SqliteConnection& connection, const QString& sql,
                          const QString& argument = {});

// Ends a transaction the connection is still inside, discarding its changes.
void rollBackOpenTransaction(const SqliteConnection& connection) noexcept;

} // namespace formdesk
