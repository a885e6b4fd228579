/*
 * Stores a database error's number, description and path; what() returns the description.
 */
#include "core/shell/db_error.h"

namespace formdesk {

DbError::DbError(int number, const QString& description, const QString& path)
    : std::runtime_error(description.toStdString()), number_(number), description_(description),
      path_(path) {}

} // namespace formdesk
