#include "core/shell/record_display.h"

#include "core/db/database.h"
#include "core/definition/form_definition.h"
#include "core/import/certificate_picker.h"
#include "core/platform/numbers.h"
#include "core/platform/texts.h"
#include "core/sheet/sheet.h"

#include <QCheckBox>

namespace formdesk {

ShownForm readShownForm(const FormDefinition& form, const Recordset& forms, bool capitals)
{
    ShownForm shown;
    for (const EntryBoxDef& def : form.boxes) {
        if (def.column.isEmpty())
            continue;
        const QVariant value = forms.value(def.column);
        const QString text = value.isNull() ? QString() : value.toString();
        shown.boxes.emplace_back(def.index, capitals ? toCapitals(text) : text);
    }
    // A check box column holds 1 or 0 (or their texts); anything else, Null
    // included, leaves the box unticked.
    for (const CheckBoxDef& check : form.checkBoxes) {
        const QVariant value = forms.value(check.column);
        shown.checkBoxes.push_back(!value.isNull() && numericValue(value.toString()) == 1);
    }
    return shown;
}

bool showsCapitals(const FormDefinition& form, int capsFlag)
{
    switch (form.shownCapitals) {
    case ShownCapitals::PerCapsFlag: return capsFlag == 1;
    case ShownCapitals::Always: return true;
    }
    return false;
}

namespace {

void fillBoxes(Sheet& sheet, const ShownForm& shown)
{
    for (const auto& [index, text] : shown.boxes)
        sheet.box(index).setText(text);
    for (size_t which = 0; which < shown.checkBoxes.size(); ++which)
        sheet.checkBox(static_cast<int>(which))->setChecked(shown.checkBoxes[which]);
}

} // namespace

void showForm(const FormDefinition& form, Sheet& sheet, CertificatePicker& picker,
              const ShownForm& shown)
{
    fillBoxes(sheet, shown);
    if (form.hasCertificateBox) {
        // The stored certificate's number shows in the picker's place.
        picker.setShown(false);
        sheet.box(form.pickerEntry).setVisible(true);
        sheet.box(form.nameBox).setFocus();
    } else if (picker.text().isEmpty() && picker.isShown()) {
        picker.takeFocus(); // a hidden picker cannot take it: the name box does then
    } else {
        sheet.box(form.nameBox).setFocus();
    }
}

} // namespace formdesk
