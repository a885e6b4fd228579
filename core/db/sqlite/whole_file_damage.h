#pragma once

#include "core/db/whole_file_finding.h"

#include <QDir>
#include <QString>
#include <functional>
#include <optional>
#include <stop_token>

namespace formdesk {

// How a file is copied to be read whole.
struct CopyForCheck {
    // Where the copy is made, in a file only its owner may read, removed
    // after the check.
    QString folder = QDir::tempPath();
    // The pages copied under one hold of the file's lock.
    int pagesPerStep = 256;
    // Runs between two steps of the copy, while the file is not held.
    std::function<void()> betweenSteps;
};

// The state of the SQLite file at `path` as its header and the file system
// tell it, read through SQLite's own file layer; nothing when it is no SQLite
// file in rollback-journal mode (a file in write-ahead mode keeps its commits
// beside it), or when it was written so lately that a write to come could
// leave its modification time as it is.
std::optional<FileStamp> sqliteFileStamp(const QString& path);

// Reads every page of a private copy of the SQLite file at `path`. The copy is
// made a few pages at a time, letting go of the file between steps so that
// other desks' saves need not wait for it; a commit on the file meanwhile
// starts the copy over. Damage found names `path`; nothing is found when the
// file is intact, or when the check was stopped or could not read the file
// (what opens it tells that). A file that cannot be copied (no room for the
// copy) is read where it is.
WholeFileFinding checkSqliteFileWhole(const QString& path, std::stop_token stop = {},
                                      const CopyForCheck& how = {});

} // namespace formdesk
