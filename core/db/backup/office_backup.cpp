/*
 * Backs up the office SQLite files of a data folder as one moment. backUpDataFolder finds which
 * office files exist and makes a new owner-only folder. An OfficeSnapshot attaches every file to
 * one in-memory connection and holds all their read locks together while each file is copied
 * through SQLite's backup API. Once the snapshot is gone and the locks are released, each copy is
 * integrity-checked, synced, hashed and counted table by table, and the manifest is written last.
 * Any failure removes the backup folder before the error goes on.
 */
#include "core/db/backup/office_backup.h"

#include "core/db/backup/backup_failure.h"
#include "core/db/database.h"
#include "core/platform/disk_sync.h"
#include "core/platform/program_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace formdesk {

namespace {

// The forms files and the activity log first: they are what a backup is for.
const QStringList kOfficeFiles = {datafile::certificates, datafile::disapprovals,
                                  datafile::activityLog, datafile::setup, datafile::positions};

// Taking the read locks waits this long for a save that is being written;
// a save that waits for one of the locks we took and holds another we need
// ends the round, which starts again after a pause.
constexpr int kLockWaitMs = 2000;
// The pause between rounds grows by 50 ms each round, from 50 up to 750 ms. Fifteen failed rounds
// therefore sleep 6 s in all, on top of each round's busy waits.
constexpr int kLockRounds = 15;

struct ConnectionCloser {
    // sqlite3_close_v2 is a no-op for a null handle, so an empty Connection is harmless to
    // destroy.
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Connection = std::unique_ptr<sqlite3, ConnectionCloser>;

struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

QString errorOf(sqlite3* db)
{
    return QString::fromUtf8(sqlite3_errmsg(db));
}

// SQLite's words, and the system's for a failed read or write ("disk I/O
// error (No space left on device)").
QString errorWithCause(sqlite3* db)
{
    const int cause = sqlite3_system_errno(db);
    return cause == 0 ? errorOf(db)
                      : QStringLiteral("%1 (%2)").arg(errorOf(db),
                                                      QString::fromLocal8Bit(std::strerror(cause)));
}

Connection open(const QString& path, int flags, const QString& named)
{
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, flags, nullptr);
    // The handle is owned before rc is checked. SQLite may hand one back even on failure, and it
    // is then closed when the throw below leaves.
    Connection connection(db);
    if (rc != SQLITE_OK)
        throw BackupFailure(named, db ? errorOf(db) : QString::fromUtf8(sqlite3_errstr(rc)));
    // With extended result codes on, callers compare the low byte, as firstColumn does for
    // SQLITE_BUSY.
    sqlite3_extended_result_codes(db, 1);
    return connection;
}

Statement prepare(sqlite3* db, const QString& sql, const QString& named)
{
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &statement, nullptr) != SQLITE_OK)
        throw BackupFailure(named, errorOf(db));
    return Statement(statement);
}

// The first column of every row, as text; SQLITE_BUSY is returned for the
// caller to decide, any other failure thrown naming `named`.
int firstColumn(sqlite3* db, const QString& sql, const QString& named, QStringList& texts)
{
    const Statement statement = prepare(db, sql, named);
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(statement.get())) == SQLITE_ROW)
        texts << QString::fromUtf8(
            reinterpret_cast<const char*>(sqlite3_column_text(statement.get(), 0)));
    // With extended codes, a busy result may come as a variant such as SQLITE_BUSY_SNAPSHOT;
    // masking with 0xff catches them all.
    if (rc != SQLITE_DONE && (rc & 0xff) != SQLITE_BUSY)
        throw BackupFailure(named, errorOf(db));
    return rc;
}

QStringList requireColumn(sqlite3* db, const QString& sql, const QString& named)
{
    QStringList texts;
    // Here a busy result is a failure too: anything but SQLITE_DONE throws.
    if (firstColumn(db, sql, named, texts) != SQLITE_DONE)
        throw BackupFailure(named, errorOf(db));
    return texts;
}

QString schemaOf(qsizetype index)
{
    // Index 2 gives office2. These names are made here rather than taken from file names, so they
    // need no quoting in SQL.
    return QStringLiteral("office%1").arg(index);
}

// One connection with every file attached, in one read transaction that
// holds the read lock of each file: what it reads is one moment of all.
class OfficeSnapshot {
public:
    OfficeSnapshot(const QString& dataFolder, const QStringList& files)
        : files_(files), db_(open(QStringLiteral(":memory:"),
                                  SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, dataFolder))
    {
        // This connection's busy timeout also covers the attached files, so each lock is waited
        // for up to kLockWaitMs.
        sqlite3_busy_timeout(db_.get(), kLockWaitMs);
        for (qsizetype i = 0; i < files.size(); ++i) {
            const QString path = QDir(dataFolder).filePath(files.at(i));
            const Statement attach = prepare(
                db_.get(), QStringLiteral("ATTACH DATABASE ?1 AS ") + schemaOf(i), files.at(i));
            const QByteArray name = QFile::encodeName(path);
            sqlite3_bind_text(attach.get(), 1, name.constData(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(attach.get()) != SQLITE_DONE)
                throw BackupFailure(files.at(i), errorOf(db_.get()));
        }
        // The read transaction starts only once every file is attached, so all files share the
        // same one.
        holdReadLocks(dataFolder);
    }
    // ROLLBACK ends the read transaction, releasing every file's read lock before the connection
    // closes. Its failure when no transaction is open is ignored.
    ~OfficeSnapshot() { sqlite3_exec(db_.get(), "ROLLBACK", nullptr, nullptr, nullptr); }
    OfficeSnapshot(const OfficeSnapshot&) = delete;
    OfficeSnapshot& operator=(const OfficeSnapshot&) = delete;

    // Copies the file through the backup API, which reads within this
    // connection's open transaction.
    void copyInto(qsizetype index, const QString& target) const
    {
        const QString& name = files_.at(index);
        // The target is made first as a new owner-only file, so SQLite opens it without the create
        // flag. An existing target throws.
        makeOwnerOnlyFile(target, name);
        const Connection copy = open(target, SQLITE_OPEN_READWRITE, name);
        sqlite3_backup* backup = sqlite3_backup_init(copy.get(), "main", db_.get(),
                                                     schemaOf(index).toUtf8().constData());
        if (!backup)
            throw BackupFailure(name, errorOf(copy.get()));
        // A page count of -1 copies every page in one step. The pages are read within the open
        // transaction, so this copy shows the same moment as the others.
        const int stepped = sqlite3_backup_step(backup, -1);
        // Whichever side failed, finishing leaves its error on the copy's
        // connection.
        sqlite3_backup_finish(backup);
        if (stepped != SQLITE_DONE)
            throw BackupFailure(name, QStringLiteral("it could not be copied into %1: %2")
                                          .arg(target, errorWithCause(copy.get())));
    }

private:
    void holdReadLocks(const QString& dataFolder)
    {
        for (int round = 0; round < kLockRounds; ++round) {
            // BEGIN is deferred, so no lock is taken until readEach reads.
            if (sqlite3_exec(db_.get(), "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK)
                throw BackupFailure(dataFolder, errorOf(db_.get()));
            if (readEach())
                return;
            // Rolling back drops the locks already taken, so a writer waiting on them can finish
            // before the next round.
            sqlite3_exec(db_.get(), "ROLLBACK", nullptr, nullptr, nullptr);
            QThread::msleep(static_cast<unsigned long>(50 * (round + 1)));
        }
        throw BackupFailure(dataFolder, QStringLiteral("the programs kept its files locked for "
                                                       "writing; try again in a moment"));
    }

    // Reading a file's schema takes its read lock; false when a writer kept
    // one from us.
    bool readEach()
    {
        for (qsizetype i = 0; i < files_.size(); ++i) {
            QStringList ignored;
            // Counting each attached file's schema rows takes that file's read lock; the count
            // itself is not kept.
            if (firstColumn(
                    db_.get(),
                    QStringLiteral("SELECT count(*) FROM %1.sqlite_schema").arg(schemaOf(i)),
                    files_.at(i), ignored) != SQLITE_DONE)
                return false;
        }
        return true;
    }

    static void makeOwnerOnlyFile(const QString& path, const QString& name)
    {
        // O_EXCL fails on an existing path. The mode gives the owner read and write, further
        // narrowed by the umask.
        const int made = ::open(QFile::encodeName(path).constData(),
                                O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
        if (made < 0)
            throw BackupFailure(name, QStringLiteral("%1 could not be made: %2")
                                          .arg(path, QString::fromLocal8Bit(std::strerror(errno))));
        ::close(made);
    }

    QStringList files_;
    Connection db_;
};

ManifestFile checkedCopy(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    {
        const Connection copy = open(path, SQLITE_OPEN_READONLY, name);
        const QStringList verdict =
            requireColumn(copy.get(), QStringLiteral("PRAGMA integrity_check"), name);
        // integrity_check returns the single row "ok" when it finds nothing wrong; otherwise the
        // first message is reported.
        if (verdict != QStringList{QStringLiteral("ok")})
            throw BackupFailure(name, QStringLiteral("the copy fails SQLite's integrity check: %1")
                                          .arg(verdict.value(0)));
    }
    if (!syncToDisk(path))
        throw BackupFailure(name, QStringLiteral("the copy could not be written to the disk"));
    ManifestFile described = describeFile(path);
    described.tables = tablesOf(path);
    return described;
}

} // namespace

QStringList officeFilesIn(const QString& dataFolder)
{
    QStringList present;
    for (const QString& name : kOfficeFiles) {
        // The name found on disk, in whatever case, is the one copied and listed. The order
        // follows kOfficeFiles.
        const QFileInfo found(resolveCaseInsensitive(QDir(dataFolder).filePath(name)));
        if (found.isFile())
            present << found.fileName();
    }
    return present;
}

QString makeBackupFolder(const QString& destination, const QDateTime& now)
{
    const QString stem = QDir(destination)
                             .filePath(QStringLiteral("formdesk-backup-") +
                                       now.toString(QStringLiteral("yyyyMMdd-hhmmss")));
    QString folder = stem;
    // If the stamped name is taken, "-2", "-3" and so on are tried until mkdir succeeds. Any error
    // other than EEXIST throws.
    for (int n = 2;; ++n) {
        if (::mkdir(QFile::encodeName(folder).constData(), S_IRWXU) == 0)
            return folder;
        if (errno != EEXIST)
            throw BackupFailure(destination,
                                QStringLiteral("no folder can be made in it: %1")
                                    .arg(QString::fromLocal8Bit(std::strerror(errno))));
        folder = stem + QLatin1Char('-') + QString::number(n);
    }
}

void abandonBackupFolder(const QString& folder)
{
    QDir(folder).removeRecursively();
}

std::vector<ManifestTable> tablesOf(const QString& sqliteFile)
{
    const QString name = QFileInfo(sqliteFile).fileName();
    const Connection file = open(sqliteFile, SQLITE_OPEN_READONLY, name);
    std::vector<ManifestTable> tables;
    // ESCAPE makes the underscore literal, so only names beginning "sqlite_" are left out. Tables
    // come sorted by name.
    for (const QString& table :
         requireColumn(file.get(),
                       QStringLiteral("SELECT name FROM sqlite_schema WHERE type = 'table' AND "
                                      "name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY name"),
                       name)) {
        // Double quotes are doubled for a quoted identifier: a table a"b is counted as "a""b".
        const QString quoted = QString(table).replace(QLatin1Char('"'), QLatin1String("\"\""));
        const QStringList rows = requireColumn(
            file.get(), QStringLiteral("SELECT count(*) FROM \"%1\"").arg(quoted), name);
        // The schema stays empty, as for any table of a file. count(*) yields one row, so value(0)
        // is the count.
        tables.push_back({{}, table, rows.value(0).toLongLong()});
    }
    return tables;
}

MadeBackup backUpDataFolder(const QString& dataFolder, const QString& destination,
                            const QDateTime& now)
{
    const QStringList files = officeFilesIn(dataFolder);
    if (files.isEmpty())
        throw BackupFailure(dataFolder, QStringLiteral("it holds none of the office files (%1)")
                                            .arg(kOfficeFiles.join(QLatin1String(", "))));
    const QString folder = makeBackupFolder(destination, now);
    try {
        {
            // The snapshot lives only in this scope. Its destructor releases the locks before the
            // slower integrity checks and hashing below.
            const OfficeSnapshot snapshot(dataFolder, files);
            for (qsizetype i = 0; i < files.size(); ++i)
                snapshot.copyInto(i, QDir(folder).filePath(files.at(i)));
        } // the programs may write again
        BackupManifest manifest{
            BackupManifest::Kind::DataFolder, QDir(dataFolder).absolutePath(), now, {}};
        for (const QString& name : files)
            manifest.files.push_back(checkedCopy(QDir(folder).filePath(name)));
        writeManifest(folder, manifest);
        return {folder, manifest};
    } catch (...) {
        // Any failure, whether of a copy, a check or the manifest, removes the whole folder and
        // rethrows the same exception.
        abandonBackupFolder(folder);
        throw;
    }
}

} // namespace formdesk
