/*
 * Decides, when opening a file of the data folder failed, whether the failure means the folder
 * cannot be reached, and if so asks the user what to do. answerUnreachableDataFolder passes over
 * server addresses and the program folder itself. It has whatIsMissing put into words what is
 * absent, and maps the button chosen in a three-way question to a DataFolderAnswer.
 */
#include "core/setup/unreachable_data_folder.h"

#include "core/db/db_error.h"
#include "core/db/server_uri.h"
#include "core/platform/message_box.h"
#include "core/platform/program_folder.h"

#include <QDir>
#include <QFileInfo>

namespace formdesk {

namespace {

// Indices of the buttons returned by choose; they follow the order of
// unreachableDataFolderChoices, so reordering one needs the other reordered too.
enum Choice { Retry, ProgramFolderThisTime, Quit };

bool sameFolder(const QString& one, const QString& other)
{
    // Paths are made absolute and cleaned before they are compared, so "/srv/data/" and
    // "/srv/data/./" count as the same folder; symbolic links are not resolved.
    return QDir::cleanPath(QDir(one).absolutePath()) == QDir::cleanPath(QDir(other).absolutePath());
}

// What is missing, in the words of the question; empty when the failure is
// not about the data folder.
QString whatIsMissing(const DbError& error, const QString& folder, Unreachable counts)
{
    // An invalid path counts only when the folder really does not exist, so the same error for a
    // folder that is there is left to the caller.
    const bool folderMissing = error.number() == dberr::InvalidPath && !QDir(folder).exists();
    if (folderMissing)
        return QStringLiteral("The data folder %1 cannot be found.").arg(folder);
    // A missing file counts only where the caller also takes a folder lacking its forms file, and
    // only when that file lies directly in the data folder. For example, /data/forms.db missing
    // from /data gives "The data folder /data holds no forms.db."
    if (counts == Unreachable::FolderOrFormsFile && error.number() == dberr::FileNotFound &&
        !error.path().isEmpty() && sameFolder(QFileInfo(error.path()).absolutePath(), folder))
        return QStringLiteral("The data folder %1 holds no %2.")
            .arg(folder, QFileInfo(error.path()).fileName());
    return {};
}

QString question(const QString& missing, const ProgramFolder& program)
{
    return QStringLiteral(
               "%1 If it lies on a network share, the share may not be connected yet.\n\n"
               "Retry: look again, once the folder can be reached.\n"
               "Use the program folder this time: work with the files in %2 until the program "
               "ends. Forms saved there are not in the office's data folder; the data folder "
               "stored in the set-up stays as it is.\n"
               "Quit: end the program without saving anything.")
        .arg(missing, program.asDataFolder());
}

} // namespace

QString unreachableDataFolderTitle()
{
    return QStringLiteral("Data folder not found");
}

QStringList unreachableDataFolderChoices()
{
    return {QStringLiteral("Retry"), QStringLiteral("Use the program folder this time"),
            QStringLiteral("Quit")};
}

DataFolderAnswer answerUnreachableDataFolder(const DbError& error, const QString& folder,
                                             Unreachable counts, const ProgramFolder& program,
                                             MessageBoxes& messages)
{
    // The program folder in use already: there is nothing else to offer. An
    // office on a server is no folder: it is not swapped for one either.
    if (isServerAddress(folder) || sameFolder(folder, program.path()))
        return DataFolderAnswer::NotConcerned;
    const QString missing = whatIsMissing(error, folder, counts);
    if (missing.isEmpty())
        return DataFolderAnswer::NotConcerned;
    switch (messages.choose(question(missing, program), unreachableDataFolderTitle(),
                            unreachableDataFolderChoices(), Icon::Warning)) {
    case Retry: return DataFolderAnswer::TryAgain;
    case ProgramFolderThisTime: return DataFolderAnswer::UseProgramFolder;
    // Any index other than the first two is taken as Quit.
    default: return DataFolderAnswer::Quit;
    }
}

} // namespace formdesk
