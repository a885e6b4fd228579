#pragma once

#include "core/db/database.h"
#include "core/import/picker_lines.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <vector>

namespace formdesk {

// Where the certificate list is read from, in terms that a thread of its own
// can act on: a file by its path, opened on a connection of its own, and how
// its rows make lines.
struct ListSource {
    enum class Kind { Applications, StoredForms };
    Kind kind = Kind::Applications;
    QString path; // as the window opens the file
    QString table;
    QStringList columns; // the first column and the second
    int blanks = 0;      // the first column is padded to the width of this many blanks
    // A first column of 32 characters or more is listed alone.
    bool longFirstAlone = false;
};

// The list as read: its lines sorted, and the key of each item number's row
// (Bookmark::key of a set over the same table).
struct ReadList {
    std::vector<PickerLine> lines;
    std::vector<qint64> keys; // by item number
    int rows = 0;             // rows read, listed or not
    // What kept the list from being read, and the file it names.
    std::optional<DbError> error;
    QString errorFile;
};

// Opens the source's file on a connection of its own, as the window opens
// it; the list is read from that connection alone.
using SourceOpener = std::function<std::unique_ptr<Database>(const ListSource&)>;
std::unique_ptr<Database> openListSource(const ListSource& source);

// Reads the rows, makes the lines from the last row to the first, numbering
// them in that order, and sorts them, measuring in the font `fontDescription`
// (QFont::toString) names. Safe on any thread: it makes no QObject and shares
// nothing with the caller. A stop asked for ends it early with nothing read.
ReadList readList(const ListSource& source, const QString& fontDescription,
                  const SourceOpener& open, std::stop_token stop = {});

} // namespace formdesk
