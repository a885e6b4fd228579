#pragma once

#include <QString>
#include <vector>

namespace formdesk {

struct ConvertedTable {
    QString name;
    int rows = 0;
};

// What a conversion brought over, table by table in the old file's order,
// and where the old file was kept.
struct AccessConversion {
    QString keptAs;
    std::vector<ConvertedTable> tables;
};

// Brings an Access file over into a new file of this program's own format
// that takes its name. `ownSchema` (SQL, may be empty) first lays out the
// tables this program knows; every table, column and row of the Access file
// is then copied, in stored order, in one transaction: a table the schema
// knows receives the old rows in place of any delivered ones and gains the
// old columns it lacks; any other table is made as the old file has it.
// Dates go into text columns as "MM-DD-YYYY". The row count of every table is
// compared with the old file's before the new file takes the old name; the
// old file is then renamed "<name>.access-<yyyyMMdd-hhmmss>" and never
// written. Throws the engine's numbered errors (the old file's 3049 or 3343,
// or a failure to write the new file); the old file then stays as it was and
// no new file is left.
AccessConversion convertAccessFile(const QString& path, const QString& ownSchema);

} // namespace formdesk
