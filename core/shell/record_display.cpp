#include "core/shell/record_display.h"

#include "core/platform/numbers.h"
#include "core/platform/texts.h"
#include "core/sheet/sheet.h"
#include "core/db/database.h"
#include "core/definition/form_definition.h"

#include <QCheckBox>
#include <QComboBox>

namespace formdesk {

namespace {

void showColumns(const FormDefinition& form, Sheet& sheet, const Recordset& forms, bool capitals)
{
    for (const EntryBoxDef& def : form.boxes) {
        if (def.column.isEmpty())
            continue;
        const QVariant value = forms.value(def.column);
        const QString text = value.isNull() ? QString() : value.toString();
        sheet.box(def.index).setText(capitals ? toCapitals(text) : text);
    }
}

// A check box column holds 1 or 0 (or their texts); anything else, Null
// included, leaves the box unticked.
void showCheckBoxes(const FormDefinition& form, Sheet& sheet, const Recordset& forms)
{
    for (size_t which = 0; which < form.checkBoxes.size(); ++which) {
        const QVariant value = forms.value(form.checkBoxes[which].column);
        const bool ticked = !value.isNull() && numericValue(value.toString()) == 1;
        sheet.checkBox(static_cast<int>(which))->setChecked(ticked);
    }
}

void showCertificate(const FormDefinition& form, Sheet& sheet, QComboBox& picker,
                     const Recordset& forms, int capsFlag)
{
    showColumns(form, sheet, forms, capsFlag == 1);
    showCheckBoxes(form, sheet, forms);
    picker.hide();
    sheet.box(form.pickerEntry).setVisible(true);
    sheet.box(1).setFocus();
}

void showDisapproval(const FormDefinition& form, Sheet& sheet, QComboBox& picker,
                     const Recordset& forms)
{
    showColumns(form, sheet, forms, true);
    // A hidden picker cannot take the focus: the name box takes it then.
    if (picker.currentText().isEmpty() && !picker.isHidden())
        picker.setFocus(Qt::OtherFocusReason);
    else
        sheet.box(1).setFocus();
}

} // namespace

void showRecord(const FormDefinition& form, Sheet& sheet, QComboBox& picker, const Recordset& forms,
                int capsFlag)
{
    switch (form.display) {
    case DisplayVariant::Certificate8060_4:
        showCertificate(form, sheet, picker, forms, capsFlag);
        break;
    case DisplayVariant::Disapproval8060_5: showDisapproval(form, sheet, picker, forms); break;
    }
}

} // namespace formdesk
