#include "core/db/sqlite/sqlite_repair.h"

#include "core/db/database.h"
#include "core/db/database_files.h"
#include "core/db/sqlite/copy_in_place.h"
#include "core/db/sqlite/damaged_file.h"
#include "core/db/sqlite/row_salvage.h"
#include "core/db/sqlite/sqlite_connection.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <optional>

namespace formdesk {

namespace repair {
namespace {

bool isIntact(const QString& file)
{
    try {
        const auto connection = SqliteConnection::open(file, SqliteConnection::Access::ReadOnly);
        SqliteStatement check(*connection, QStringLiteral("PRAGMA quick_check(1)"));
        return check.next() && check.text(0) == QLatin1String("ok");
    } catch (const DbError&) {
        return false;
    }
}

// Builds the new file in `work`; empty when it cannot.
QString buildRepairedFile(const QString& path, const Source& source, const QTemporaryDir& work,
                          RepairReport& report)
{
    const QString rebuilt = work.filePath(QFileInfo(path).fileName());
    try {
        rebuild(*source.connection, *SqliteConnection::create(rebuilt), source.schema,
                deliveredEntries(path), report);
    } catch (const DbError&) {
        QFile::remove(rebuilt);
        return {};
    }
    QFile::setPermissions(rebuilt, QFile::ReadOwner | QFile::WriteOwner);
    return rebuilt;
}

// The damaged bytes are kept under `copy` before anything changes; false,
// and no copy, when they cannot be.
bool keepDamagedBytes(const QString& copy, const QByteArray& bytes)
{
    if (writeForOwnerOnly(copy, bytes) && keepOnDisk(copy))
        return true;
    QFile::remove(copy);
    return false;
}

// The rebuilt file from the kept copy of `bytes`; empty when there is
// nothing to rebuild from, or when another program repaired the file while
// this one waited (the report says so).
QString rebuildFromCopy(const QString& path, const QString& copy, const QByteArray& bytes,
                        const QTemporaryDir& work, RepairReport& report)
{
    if (startsAsSqlite(bytes) && isIntact(copy)) {
        // Another program repaired it while this one waited.
        report.outcome = RepairReport::Outcome::AlreadyRepaired;
        return {};
    }
    const std::unique_ptr<Source> source = openSource(copy, bytes, work);
    if (!source)
        return {};
    report.unreadable = unreadableParts(*source->connection, bytes);
    return buildRepairedFile(path, *source, work, report);
}

// Puts the rebuilt content in place: into the file itself, or under its
// name when SQLite cannot open it and `mayReplace` agrees.
Copy putInPlace(const QString& rebuilt, const QString& path, const QString& copy,
                quint32 counterSeen, const ReplaceConsent& mayReplace, RepairReport& report)
{
    if (rebuilt.isEmpty() || !continueChangeCounter(rebuilt, counterSeen))
        return Copy::Failed;
    const Copy copied = copyInPlace(rebuilt, path, counterSeen);
    if (copied != Copy::CannotOpen)
        return copied;
    const bool agreed = mayReplace && mayReplace(path);
    if (!agreed)
        report.outcome = RepairReport::Outcome::Declined;
    return agreed && replaceUnderName(rebuilt, path, copy) ? Copy::Done : Copy::Failed;
}

enum class Round { Over, Again };

Round repairOnce(const QString& path, const ReplaceConsent& mayReplace, RepairReport& report)
{
    std::optional<HeldFile> held;
    std::optional<QByteArray> bytes;
    try {
        held.emplace(path);
        bytes = held->bytes();
    } catch (const DbError&) {
    }
    if (!bytes)
        return Round::Over;
    // Read now that no other program can be writing the file: a journal
    // there now was left by a crash; one another desk had while it saved went
    // before this program got the lock.
    const QByteArray journal = readFileOrNothing(path + QStringLiteral("-journal"));
    // The repair's own files are made in a folder of its owner's only, so
    // that nobody can put a link where one is written; the rebuilt file
    // leaves it by one rename.
    const QTemporaryDir work(folderOf(path) + QStringLiteral("/.repairing-XXXXXX"));
    if (!work.isValid())
        return Round::Over;
    const QString copy = keptCopyName(path, QStringLiteral("damaged"));
    if (!keepDamagedBytes(copy, *bytes))
        return Round::Over;
    const QString rebuilt = rebuildFromCopy(path, copy, *bytes, work, report);
    held.reset();
    const quint32 counterSeen = bigEndianAt(*bytes, kChangeCounterOffset);
    const Copy copied = putInPlace(rebuilt, path, copy, counterSeen, mayReplace, report);
    QFile::remove(rebuilt);
    if (copied != Copy::Done) {
        QFile::remove(copy);
        report.refused.clear();
        report.unreadable.clear();
        return copied == Copy::Again ? Round::Again : Round::Over;
    }
    if (!journal.isEmpty())
        writeForOwnerOnly(copy + QStringLiteral("-journal"), journal);
    report.outcome = RepairReport::Outcome::Repaired;
    report.keptCopy = copy;
    return Round::Over;
}

// Rounds before a file that another program keeps changing is given up.
constexpr int kRounds = 20;

} // namespace
} // namespace repair

RepairReport repairSqliteFile(const QString& path, const ReplaceConsent& mayReplace)
{
    RepairReport report;
    // An Access file is intact, only not ours: it is left alone, unread and
    // uncopied.
    if (!QFileInfo(path).isFile() || isAccessFile(path))
        return report;
    for (int round = 0; round < repair::kRounds; ++round) {
        report = RepairReport();
        if (repair::repairOnce(path, mayReplace, report) == repair::Round::Over)
            return report;
    }
    return RepairReport();
}

} // namespace formdesk
