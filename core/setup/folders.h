#pragma once

#include <QString>

namespace formdesk {

// The program folder has no trailing separator; names are appended with "/".
QString inProgramFolder(const QString& programFolder, const QString& fileName);

// A folder as the set-up table stores it: a full path ending in "/". Paths
// stored in the old drive-letter form are read as follows: the standard
// installation folder "C:\Varnick\" is the program folder; any other
// "X:\a\b\" becomes "/a/b/"; backslashes become "/" and a missing trailing
// separator is added. An empty text stays empty.
QString storedFolderToNative(const QString& stored, const QString& programFolder);

// The program folder as it is stored for the data folder: with the separator.
QString programFolderAsDataFolder(const QString& programFolder);

} // namespace formdesk
