#pragma once

#include <QString>
#include <functional>
#include <vector>

namespace formdesk {

// What a repair of a damaged file did, for the user's notice.
struct RepairReport {
    enum class Outcome {
        Repaired,        // rebuilt; the damaged bytes are kept as keptCopy
        AlreadyRepaired, // another program repaired it first: nothing was done
        NotRepaired,     // nothing could be read, or the file could not be written
        Declined,        // it had to be replaced and the user said not now
    };
    struct RefusedRows {
        QString table;
        int count = 0;
    };
    struct ByteRange {
        qint64 from = 0; // first byte
        qint64 to = 0;   // one past the last
    };

    Outcome outcome = Outcome::NotRepaired;
    QString keptCopy;
    // Rows that could be read but that the rebuilt table refused.
    std::vector<RefusedRows> refused;
    // Parts of the damaged file that could not be read.
    std::vector<ByteRange> unreadable;
};

// Asked before a file that cannot be opened at all is replaced under its
// name: every program on every desk must have closed it first. True to go
// ahead.
using ReplaceConsent = std::function<bool(const QString& file)>;

} // namespace formdesk
