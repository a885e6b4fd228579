#pragma once

#include "core/db/db_error.h"

#include <QString>
#include <optional>
#include <stop_token>

namespace formdesk {

// The damage found in every page of the SQLite file at `path`, read on a
// connection of its own; nothing when the file is intact or when the check
// was stopped or could not read the file (what opens it tells that).
std::optional<DbError> damageInSqliteFile(const QString& path, std::stop_token stop = {});

} // namespace formdesk
