/*
 * Decides whether a sheet may be saved or stored at all, and writes its boxes into the forms
 * record set. hasWhatSaveNeeds and nothingToWrite only read the sheet. writeColumns expects an add
 * or edit already pending and sets each mapped column from the box texts, the check boxes and the
 * fixed blanks.
 */
#include "core/shell/form_columns.h"

#include "core/db/database.h"
#include "core/definition/form_definition.h"
#include "core/platform/dates.h"
#include "core/platform/texts.h"
#include "core/sheet/sheet.h"

#include <QCheckBox>

namespace formdesk {

bool hasWhatSaveNeeds(const FormDefinition& form, const Sheet& sheet, const QDate& today)
{
    // The loop stops at the first box that fails its need.
    for (const EntryBoxDef& def : form.boxes) {
        const QString text = sheet.box(def.index).text();
        switch (def.saveNeed) {
        case SaveNeed::NotEmpty:
            if (text.isEmpty())
                return false;
            break;
        case SaveNeed::ValidDate:
            if (!readsAsDate(text, today))
                return false;
            break;
        case SaveNeed::None:
        case SaveNeed::NotEmptyNorOneBlank: // the certificate number: asked at the store
            break;
        }
    }
    return true;
}

bool nothingToWrite(const FormDefinition& form, const Sheet& sheet)
{
    // Boxes are counted from 1, and an index the sheet lacks counts as empty.
    for (int index = 1; index <= form.lastWrittenBox; ++index)
        if (sheet.hasBox(index) && !sheet.box(index).text().isEmpty())
            return false;
    return true;
}

namespace {

QString storedText(const EntryBoxDef& def, QString text, const QDate& today)
{
    text = withCrLfLineBreaks(text);
    // The cut comes after line breaks become CR LF.
    text = firstCharsOfLines(text, def.storedLength);
    if (def.formatAsDate)
        text = reformatDate(text, today).value_or(text);
    // This comes after the cut and the date step, so an empty box marked blankIfEmpty stores one
    // space.
    if (text.isEmpty() && def.blankIfEmpty)
        return QStringLiteral(" ");
    return text;
}

} // namespace

void writeColumns(const FormDefinition& form, const Sheet& sheet, Recordset& forms,
                  const QDate& today)
{
    for (const EntryBoxDef& def : form.boxes)
        if (!def.column.isEmpty())
            forms.setValue(def.column, storedText(def, sheet.box(def.index).text(), today));
    // Check boxes are matched by their position in checkBoxes, not by a box index.
    for (size_t which = 0; which < form.checkBoxes.size(); ++which)
        forms.setValue(form.checkBoxes[which].column,
                       sheet.checkBox(static_cast<int>(which))->isChecked() ? 1 : 0);
    for (const QString& column : form.alwaysOneBlankColumns)
        forms.setValue(column, QStringLiteral(" "));
}

} // namespace formdesk
