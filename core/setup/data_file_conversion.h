#pragma once

#include "core/db/conversion/access_conversion.h"

#include <QString>
#include <QStringList>

namespace formdesk {

// The data files an office of the older programs kept in Access files: the
// files the programs deliver (datafile::delivered).
const QStringList& oldDataFileNames();

// Those of them in `folder` (names matched without regard to case) that are
// Access files, by their paths.
QStringList accessDataFilesIn(const QString& folder);

// Converts one such file into the program's own format, laid out from the
// delivered schema of its name (see convertAccessFile).
AccessConversion convertDataFile(const QString& path);

} // namespace formdesk
