#pragma once

#include "core/db/backup/office_backup.h"

#include <QString>

class QTextStream;

namespace formdesk::office {

// Backs up the office on the server `uri` names: pg_dump's custom format of
// the office's schemas, into a new folder under `destination`, from the
// snapshot of the transaction that counts the rows for the manifest. A
// pg_dump older than the server is refused. Throws BackupFailure or
// ToolFailure.
MadeBackup backUpServer(const QString& uri, const QString& destination);

// Puts a server backup back onto the server `uri` names with pg_restore, in
// one transaction: the office's schemas as the dump holds them, their rows,
// keys and grants. The manifest is checked first.
void restoreServer(const QString& backupFolder, const QString& uri, QTextStream& out);

} // namespace formdesk::office
