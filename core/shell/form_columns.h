#pragma once

#include <QDate>

namespace formdesk {

class Recordset;
class Sheet;
struct FormDefinition;

// What the Save command needs before it shows the details panel: every box
// the form requires holds text, and a box that must hold a date does.
bool hasWhatSaveNeeds(const FormDefinition& form, const Sheet& sheet, const QDate& today);

// Whether boxes 1 to the form's last written box are all empty: such a form
// is not stored.
bool nothingToWrite(const FormDefinition& form, const Sheet& sheet);

// Writes the boxes into the pending add or edit of the forms record set:
// each text cut to its column's width, one blank for an empty box so marked,
// a date box stored as "MM-DD-YYYY" where it reads as a date, the check boxes
// as 1 and 0, and the columns every save blanks. Line breaks are stored as
// CR LF, as the office's stored forms have them.
void writeColumns(const FormDefinition& form, const Sheet& sheet, Recordset& forms,
                  const QDate& today);

} // namespace formdesk
