#include "apps/office/export_command.h"

#include "apps/office/copy_counts.h"
#include "apps/office/office_check.h"
#include "apps/office/server_session.h"
#include "apps/office/tool_failure.h"
#include "core/db/conversion/delivered_schemas.h"
#include "core/db/conversion/server_copy.h"
#include "core/db/database.h"
#include "core/db/server/pg_connection.h"
#include "core/db/server_uri.h"
#include "core/platform/disk_sync.h"
#include "data/datafiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>

namespace formdesk::office {

namespace {

// The folder's files an export would overwrite, by their names there.
QStringList officeFilesAlreadyIn(const QString& folder)
{
    QStringList present;
    for (const QString& fileName : serverOfficeFiles()) {
        const QString path = resolveCaseInsensitive(QDir(folder).filePath(fileName));
        if (QFileInfo::exists(path) || QFileInfo(path).isSymLink())
            present << QFileInfo(path).fileName();
    }
    return present;
}

// Whether the folder was made here: a failed export removes it again. A
// folder made here holds applicants' personal data: readable by its owner
// only.
bool requireEmptyOfficeFolder(const QString& folder)
{
    bool made = false;
    if (!QFileInfo::exists(folder)) {
        if (!QDir().mkpath(folder))
            throw ToolFailure(QStringLiteral("The folder %1 could not be made.").arg(folder));
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        made = true;
    }
    const QStringList present = officeFilesAlreadyIn(folder);
    if (!present.isEmpty())
        throw ToolFailure(QStringLiteral("%1 already holds %2: an export never overwrites an "
                                         "office's files. Name an empty folder, or move them "
                                         "away first.")
                              .arg(folder, present.join(QLatin1String(", "))));
    return made;
}

QString stagedFile(const QTemporaryDir& staging, const QString& fileName)
{
    const QString path = staging.filePath(fileName);
    QString error;
    if (!createDatabaseFromSql(path, deliveredSchemaFor(fileName), &error))
        throw ToolFailure(QStringLiteral("%1 could not be laid out: %2").arg(fileName, error));
    return path;
}

// The files are built in a private folder beside them and moved into place
// only when all are complete; when one cannot be moved, those moved before it
// go again, so that a failed export leaves no file that looks whole.
void moveIntoPlace(const QTemporaryDir& staging, const QString& folder)
{
    QStringList moved;
    for (const QString& fileName : serverOfficeFiles()) {
        const QString target = QDir(folder).filePath(fileName);
        if (!QFile::rename(staging.filePath(fileName), target)) {
            for (const QString& done : moved)
                QFile::remove(done);
            throw ToolFailure(
                QStringLiteral("%1 could not be written into %2.").arg(fileName, folder));
        }
        moved << target;
    }
    syncToDisk(folder);
}

// Reads the office from one snapshot into files staged in `staging`.
std::vector<CopiedFile> readOffice(const PgConnection& server, const QTemporaryDir& staging)
{
    // One read-only snapshot of the whole office, as a moment of it, in one
    // session: the transaction is open from the first read on, so that a
    // connection lost halfway fails the export instead of reading the rest
    // on a new session outside the snapshot.
    PgTransaction snapshot(server, QString());
    server.runLater(QStringLiteral("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ, READ ONLY"));
    requireOfficeLaidOut(server);
    std::vector<CopiedFile> copied;
    for (const QString& fileName : serverOfficeFiles()) {
        const QString schema = serverSchemaFor(fileName);
        const QString path = stagedFile(staging, fileName);
        copied.push_back({fileName, {}, copyServerToFile(server, schema, path)});
        requireSameCounts(server, schema, path, copied.back());
    }
    return copied; // nothing to commit: the snapshot is let go of
}

void exportInto(const QString& uri, const QString& folder, QTextStream& out)
{
    QTemporaryDir staging(QDir(folder).filePath(QStringLiteral(".formdesk-export-XXXXXX")));
    if (!staging.isValid())
        throw ToolFailure(
            QStringLiteral("%1 cannot be written: %2").arg(folder, staging.errorString()));
    const auto server = connectToServer(uri);
    const std::vector<CopiedFile> copied = readOffice(*server, staging);
    moveIntoPlace(staging, folder);
    tellCopied(copied, out);
    out << QStringLiteral("Exported from %1 into %2: a data folder the programs open.\n")
               .arg(server->serverName(), QDir(folder).absolutePath());
}

} // namespace

void exportOffice(const QString& uri, const QString& folder, QTextStream& out)
{
    const bool folderMade = requireEmptyOfficeFolder(folder);
    try {
        exportInto(uri, folder, out);
    } catch (...) {
        if (folderMade)
            QDir().rmdir(folder);
        throw;
    }
}

} // namespace formdesk::office
