#pragma once

#include <QDate>
#include <QString>
#include <optional>
#include <stop_token>
#include <vector>

namespace formdesk {

class Database;
struct FormDefinition;

// One stored form as Find Form keeps it on the desk: what it lists, and the
// same folded as the search compares it.
struct StoredFormEntry {
    qint64 key = 0; // Bookmark::key of the form's row
    QString name;
    QString number;
    QString dateText; // as stored
    QDate date;       // invalid when the stored text names no full date
    QString foldedNumber;
};

// The forms table's columns that Find Form reads; `number` is empty for a
// form without a certificate number.
struct FindColumns {
    QString table;
    QString name;
    QString number;
    QString date;
    static FindColumns of(const FormDefinition& form);
};

// Every stored form, the newest form's date first, then the latest stored;
// forms without a date last. The folded names stand in one text, in the
// same order, each ended by a character no one types (U+0000): one search
// through it finds a part of a name in every form at once.
struct FormsCopy {
    std::vector<StoredFormEntry> forms;
    QString foldedNames;
    std::vector<qsizetype> nameStarts; // where each form's name begins in foldedNames
};

// Reads the copy through `database` (one pass over the table); a stop asked
// for ends it early with nothing. Throws the engine's errors.
std::optional<FormsCopy> readFormsCopy(Database& database, const FindColumns& columns,
                                       const std::stop_token& stop = {});

// The indexes of the forms the typed text finds, in the copy's order: the
// name holds it anywhere (without regard to case or accents), the number
// begins with it, or the date is the date it names in full.
std::vector<int> formsFound(const FormsCopy& copy, const QString& typed);

} // namespace formdesk
