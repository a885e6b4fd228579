#pragma once

#include "support/kestmore_file.h"

#include <QString>
#include <vector>

namespace formdesk::test {

// Writes a Kestmore.MDB as the companion program keeps it, an Access (Jet 4)
// file: the Access sample's four tables, holding one row per application in
// each (Index counting from 1; AppText with the name and the social security
// number, the other columns Null; every Chk 0). Built from the sample by
// appending data pages and pointing each table's usage map at them. Returns
// false and says why on failure.
bool writeAccessKestmore(const QString& path, const std::vector<Application>& applications,
                         QString* error = nullptr);

// Writes the companion's Kestmore.MDB sample (an Access file of eight
// applications) to `path` as it is.
bool writeKestmoreSample(const QString& path, QString* error = nullptr);

// Writes the same sample in this program's own (SQLite) format: every table,
// column and row read from the Access file by the engine's conversion, Nulls
// and empty texts kept apart.
bool writeKestmoreSampleInOwnFormat(const QString& path, QString* error = nullptr);

} // namespace formdesk::test
