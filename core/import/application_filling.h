#pragma once

#include "core/definition/form_definition.h"

#include <QDate>
#include <QString>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace formdesk {

class ApplicationRecord;

// What filling a form from an application changes: the final text of each
// box it writes, in the order first written, the issuance check boxes and
// whether the certificate number box takes the picker's place. Line breaks in
// box texts are "\n".
struct FormFilling {
    std::vector<std::pair<int, QString>> entries;
    std::vector<std::pair<int, QString>> details;
    std::optional<bool> original; // check box 0; nothing: untouched
    std::optional<bool> reissue;  // check box 1
    bool showsCertificateBox = false;
};

// The text of an entry box before the filling.
using BoxText = std::function<QString(int box)>;

// The filling of a form by `def` from `application`. Steps that add to a box
// read its text from `current` when they have not written it yet.
FormFilling fillingFrom(const ApplicationImportDef& def, const ApplicationRecord& application,
                        const BoxText& current, const QDate& today, bool examinePrint);

// "Doe, John A" as "JOHN A DOE": the name turned round at its first comma, in
// capitals; a name without a comma in capitals.
QString givenNamesFirst(const QString& name);

// Whether two texts read as the same number of their leading digits (blanks
// passed over; none is 0): "12-3" without its dash and "123" do.
bool sameLeadingNumber(const QString& a, const QString& b);

} // namespace formdesk
