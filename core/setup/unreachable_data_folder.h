#pragma once

#include <QString>
#include <QStringList>

namespace formdesk {

class DbError;
class MessageBoxes;
class ProgramFolder;

// What to do about a data folder that could not be reached.
enum class DataFolderAnswer {
    NotConcerned,     // the failure is about something else; it is told as such
    TryAgain,         // the user chose to look again
    UseProgramFolder, // the program folder serves, this time only
    Quit,             // the program ends and writes nothing
};

// Which failures count as an unreachable data folder: start-up takes a missing
// folder only (a file missing from a folder that is there is told and gone
// without); the set-up dialog, which shows nothing without its forms file,
// also a folder that lacks it.
enum class Unreachable { Folder, FolderOrFormsFile };

// A data folder that cannot be reached (a network share not connected yet)
// is never swapped for the program folder in silence: the desk would write to
// its own disk and split the office's forms. The user is told, with the folder
// named, and chooses to look again, to use the program folder this time only
// (nothing is stored), or to quit. `error` is what opening a file of `folder`
// threw. Start-up and the set-up dialog's load both answer through here.
DataFolderAnswer answerUnreachableDataFolder(const DbError& error, const QString& folder,
                                             Unreachable counts, const ProgramFolder& program,
                                             MessageBoxes& messages);

// The question's title and buttons, in the order the user sees them.
QString unreachableDataFolderTitle();
QStringList unreachableDataFolderChoices();

} // namespace formdesk
