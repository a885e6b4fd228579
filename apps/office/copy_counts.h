#pragma once

#include "core/db/conversion/server_copy.h"

#include <QString>
#include <vector>

class QTextStream;

namespace formdesk {
class PgConnection;
}

namespace formdesk::office {

// One data file brought over, with the rows of each table.
struct CopiedFile {
    QString fileName; // "Varnick.MDB"
    QString note;     // how it came over, when worth telling
    std::vector<TableCount> tables;
};

// Holds the rows of every copied table against the count in the data file
// `sqliteFile` and on the server in `schema`; throws ToolFailure naming the
// first table where they differ.
void requireSameCounts(const PgConnection& server, const QString& schema, const QString& sqliteFile,
                       const CopiedFile& copied);

// Prints, per file and table, how many rows came over.
void tellCopied(const std::vector<CopiedFile>& files, QTextStream& out);

} // namespace formdesk::office
