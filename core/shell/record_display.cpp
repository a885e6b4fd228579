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
    // The row is read once, all its shown columns together.
    QStringList columns;
    std::vector<int> boxes;
    for (const EntryBoxDef& def : form.boxes) {
        if (def.column.isEmpty())
            continue;
        columns << def.column;
        boxes.push_back(def.index);
    }
    for (const CheckBoxDef& check : form.checkBoxes)
        columns << check.column;
    const std::vector<QVariant> values = forms.currentValues(columns);

    ShownForm shown;
    std::size_t at = 0;
    for (const int box : boxes) {
        const QVariant& value = values[at++];
        const QString text = value.isNull() ? QString() : value.toString();
        shown.boxes.emplace_back(box, capitals ? toCapitals(text) : text);
    }
    // A check box column holds 1 or 0 (or their texts); anything else, Null
    // included, leaves the box unticked.
    while (at < values.size()) {
        const QVariant& value = values[at++];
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
