#pragma once

#include <QString>
#include <QStringList>

namespace formdesk {

// The package's name: the folder of its read-only files under share/ and of
// the user's own program folder under the user's data folder.
inline const QString packageName = QStringLiteral("formdesk");

// What decides where the program folder is. Read once at start.
struct ProgramSurroundings {
    QString executableFolder; // the folder of the running program file
    QString folderOption;     // the folder named on the command line (absolute); empty: none
    QString xdgDataHome;      // $XDG_DATA_HOME as set, maybe empty or relative
    QString home;             // the user's home folder
    // The delivered files lie in ../share/formdesk/ beside the program's bin/:
    // the program was installed from the package.
    bool installed = false;
};

// Where the program folder is and how it comes to be.
struct ProgramFolderChoice {
    QString folder;
    // The folder holding the delivered files to lay out when `folder` does not
    // exist yet; empty when the folder is used as it is.
    QString deliveredFrom;
    // Missing folders above `folder` are made too (the user's data folder may
    // not exist yet); a folder named on the command line needs its parent.
    bool makeParents = false;
};

// Run from the build tree the program folder is the program's own folder.
// Installed, both programs share one folder of the user's own:
// $XDG_DATA_HOME/formdesk when that variable holds an absolute path, else
// ~/.local/share/formdesk. A folder named on the command line comes first.
ProgramFolderChoice chooseProgramFolder(const ProgramSurroundings& around);

// The folder of the installed read-only files beside a program's bin/.
QString installedFilesFolder(const QString& executableFolder);

// The surroundings of the running program: its environment and whether the
// delivered files lie beside it.
ProgramSurroundings surroundingsOf(const QString& executableFolder, const QString& folderOption);

// Makes the chosen folder ready. A folder that exists is used as it is: a file
// missing in it is never made again here. A folder that does not exist gets
// the delivered data files, the folder readable by its owner only and each
// file readable and writable by its owner only; it appears whole or not at
// all. Returns an empty text, or what went wrong for the user to read.
QString prepareProgramFolder(const ProgramFolderChoice& choice, const QStringList& deliveredFiles);

} // namespace formdesk
