#pragma once

#include "core/platform/program_folder.h"

#include <QString>

namespace formdesk {

// A folder as the set-up table stores it: a full path ending in "/". Paths
// stored in the old drive-letter form are read as follows: the standard
// installation folder (for instance "C:\Varnick\", any drive and any case) is
// the program folder; any other "X:\a\b\" becomes "/a/b/"; backslashes become
// "/" and a missing trailing separator is added. An empty text stays empty.
QString storedFolderToNative(const QString& stored, const ProgramFolder& program,
                             const QString& standardInstallFolder);

} // namespace formdesk
