#pragma once

#include "core/db/db_error.h"

#include <QtGlobal>
#include <optional>

namespace formdesk {

// One state of a data file, told from every later one: its size, when it was
// last written, and the count of commits its engine keeps in its header.
struct FileStamp {
    qint64 size = 0;
    qint64 modifiedNs = 0;
    quint32 commits = 0;
    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

// What reading a file whole found.
struct WholeFileFinding {
    // Damage found, or none; no state of the file to remember.
    WholeFileFinding(std::optional<DbError> found = std::nullopt) : damage(std::move(found)) {}

    std::optional<DbError> damage;
    // The state of the file that was read and found intact; nothing when the
    // reading found damage, was stopped or failed, or when that state could
    // not be told from a later one.
    std::optional<FileStamp> intactAt;
};

} // namespace formdesk
