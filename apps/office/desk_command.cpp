/*
 * Points a program folder's desk at an office server by writing the server's URI into the folder's
 * set-up table. requireSetupFile first checks that the folder exists and holds a set-up file that
 * is not in the old Access format. Only then does pointDeskAtServer open the set-up store and
 * store the URI as the data folder, turning any DbError into a ToolFailure that names the file.
 */
#include "apps/office/desk_command.h"

#include "apps/office/tool_failure.h"
#include "core/db/database.h"
#include "core/db/server_uri.h"
#include "core/platform/program_folder.h"
#include "core/setup/config_store.h"
#include "forms/forms.h"

#include <QDir>
#include <QFileInfo>
#include <QTextStream>

namespace formdesk::office {

namespace {

void requireSetupFile(const QString& programFolder)
{
    if (!QFileInfo(programFolder).isDir())
        throw ToolFailure(
            QStringLiteral("The program folder %1 does not exist.").arg(programFolder));
    // The name is resolved case-insensitively, so a set-up file whose name on disk differs only in
    // case is still found.
    const QString setup = resolveCaseInsensitive(QDir(programFolder).filePath(datafile::setup));
    if (!QFileInfo::exists(setup))
        throw ToolFailure(QStringLiteral("%1 holds no %2: name a program folder that Varnick or "
                                         "Solbray has started from once.")
                              .arg(programFolder, datafile::setup));
    // An Access file is refused before the store is opened; the message tells the user to let the
    // programs bring it over first.
    if (isAccessFile(setup))
        throw ToolFailure(QStringLiteral("%1 is an Access file of the old programs: start Varnick "
                                         "or Solbray once with this program folder to bring it "
                                         "over, then run this again.")
                              .arg(setup));
}

} // namespace

void pointDeskAtServer(const QString& uri, const QString& programFolder, QTextStream& out)
{
    requireSetupFile(programFolder);
    // Made absolute so that the store, the error message and the report all name the full path.
    const QString folder = QDir(programFolder).absolutePath();
    // The programs' own set-up store writes the row, as their set-up dialog does.
    ConfigStore store(form8060_4(), ProgramFolder(folder));
    try {
        // The table must be opened before the value is stored; a DbError from either step becomes
        // the same ToolFailure.
        store.openSetupTable();
        store.storeDataFolder(uri);
    } catch (const DbError& error) {
        throw ToolFailure(QStringLiteral("The set-up row of %1 could not be written: %2")
                              .arg(QDir(folder).filePath(datafile::setup), error.description()));
    }
    out << QStringLiteral("The desk of %1 now keeps its office on %2.\n")
               .arg(folder, serverNameOf(uri));
}

} // namespace formdesk::office
