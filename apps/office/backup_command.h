#pragma once

#include <QString>

class QTextStream;

namespace formdesk::office {

// Backs up the office at `dataFolderOrUri` (a data folder, or a server's
// URI) into a new folder under `destination`, and tells what it holds.
void backUpOffice(const QString& dataFolderOrUri, const QString& destination, QTextStream& out);

// Puts the backup in `backupFolder` back into the office at
// `dataFolderOrUri`; `evenWhileOpen` restores while a program has the data
// folder open.
void restoreOffice(const QString& backupFolder, const QString& dataFolderOrUri, bool evenWhileOpen,
                   QTextStream& out);

} // namespace formdesk::office
