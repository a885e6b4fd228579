#pragma once

#include <QString>
#include <utility>
#include <vector>

namespace formdesk {

class CertificatePicker;
class Recordset;
class Sheet;
struct FormDefinition;

// A stored form as the boxes will show it, read whole before any box changes.
struct ShownForm {
    std::vector<std::pair<int, QString>> boxes; // box index, text
    std::vector<bool> checkBoxes;               // ticked, check box by check box
};

// Reads the current record of the forms record set. A Null column reads as
// the empty text; capitals when the form shows them. Throws the engine's
// errors (no current record, a missing column, a row deleted meanwhile).
ShownForm readShownForm(const FormDefinition& form, const Recordset& forms, bool capitals);

// Whether the form shows stored texts in capitals: per its CAPS flag (when
// it is 1), or always.
bool showsCapitals(const FormDefinition& form, int capsFlag);

// Puts a form that was read into the boxes. A form with a certificate-number
// box hides the picker and shows that box in its place; another form leaves
// the picker as it is. The focus goes to the name box, or to a shown picker
// left empty.
void showForm(const FormDefinition& form, Sheet& sheet, CertificatePicker& picker,
              const ShownForm& shown);

} // namespace formdesk
