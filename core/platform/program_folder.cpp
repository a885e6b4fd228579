/*
 * Holds a folder path without trailing slashes and builds file paths by appending '/' and a name.
 */
#include "core/platform/program_folder.h"

namespace formdesk {

ProgramFolder::ProgramFolder(QString path) : path_(std::move(path))
{
    // The size check keeps the root "/" as it is.
    while (path_.size() > 1 && path_.endsWith(QLatin1Char('/')))
        path_.chop(1);
}

QString ProgramFolder::file(const QString& name) const
{
    return path_ + QLatin1Char('/') + name;
}

} // namespace formdesk
