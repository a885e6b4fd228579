#pragma once

#include <QString>
#include <vector>

namespace formdesk {

struct ConvertedTable {
    QString name;
    int rows = 0;
};

// What a conversion brought over, table by table in the old file's order,
// and where the old file was kept. A file another program converted while
// this one waited to start is left as that one made it.
struct AccessConversion {
    QString keptAs;
    std::vector<ConvertedTable> tables;
    bool convertedElsewhere = false;
};

// Brings an Access file over into a new file of this program's own format
// that takes its name. `ownSchema` (SQL, may be empty) first lays out the
// tables this program knows; every table, column and row of the Access file
// is then copied, in stored order, in one transaction: a table the schema
// knows receives the old rows in place of any delivered ones and gains the
// old columns it lacks; any other table is made as the old file has it.
// Dates go into text columns as "MM-DD-YYYY". The rows copied of every table
// are held against the count its Access definition keeps before the new file
// takes the old name. The old file is first kept as
// "<name>.access-<yyyyMMdd-hhmmss>" (a second name of the same file, or a
// copy), readable by its owner only and never written; then the new file is
// renamed over the name, so that the name always opens one of them.
// While it works, the lock file conversionLockName(path) is held: a second
// conversion of the file meanwhile throws Locked and changes nothing.
// Throws the engine's numbered errors (the old file's Damaged or UnrecognizedFormat, Locked,
// or a failure to write the new file); the old file then stays as it was and
// no new file is left.
AccessConversion convertAccessFile(const QString& path, const QString& ownSchema);

// The lock file beside `path` held while it is converted.
QString conversionLockName(const QString& path);

// The lock file Microsoft Access keeps beside a database while it is open
// ("<base name>.ldb", in any case), left behind too when a program using it
// ended abruptly; empty when there is none.
QString accessLockFileOf(const QString& path);

} // namespace formdesk
