#pragma once

class QComboBox;

namespace formdesk {

class Recordset;
class Sheet;
struct FormDefinition;

// Shows the current record of the forms record set in the entry boxes (the
// caller makes sure there is one). A Null column empties its box. The
// certificate form shows capitals when the CAPS flag is 1, hides the picker
// and shows the certificate-number box; the disapproval form always shows
// capitals and leaves the picker as it is.
void showRecord(const FormDefinition& form, Sheet& sheet, QComboBox& picker, const Recordset& forms,
                int capsFlag);

} // namespace formdesk
