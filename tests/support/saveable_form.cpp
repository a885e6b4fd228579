/*
 * Fills a Sheet so its form can be saved. It takes name and address from SaveableForm, writes
 * "v<box>" in the free boxes, and adds fixed values whose boxes depend on whether the form has a
 * certificate box.
 */
#include "support/saveable_form.h"

#include "core/definition/form_definition.h"
#include "core/sheet/entry_box.h"
#include "core/sheet/sheet.h"

namespace formdesk::test {

void fillSaveableForm(const FormDefinition& form, Sheet& sheet, const SaveableForm& values)
{
    sheet.box(1).setText(values.name);
    sheet.box(2).setText(values.street);
    sheet.box(3).setText(values.town);
    // With a certificate box, boxes 6 to 11 get "v6" to "v11"; without one, only boxes 9 to 11 do.
    const int firstFree = form.hasCertificateBox ? 6 : 9;
    for (int box = firstFree; box <= 11; ++box)
        sheet.box(box).setText(QStringLiteral("v%1").arg(box));
    // The default ratings are two lines joined by a newline.
    sheet.box(13).setText(values.ratingsOrReasons.value_or(
        form.hasCertificateBox ? QStringLiteral("Airplane single engine land\nInstrument airplane")
                               : QStringLiteral("v13")));
    if (form.hasCertificateBox) {
        sheet.box(0).setText(QStringLiteral("2468013"));
        sheet.box(5).setText(QStringLiteral("03-04-1998"));
        sheet.box(12).setText(QStringLiteral("Private Pilot Airplane"));
        sheet.box(17).setText(values.examiner);
        sheet.box(18).setText(QStringLiteral("ABCD123"));
    } else {
        sheet.box(8).setText(QStringLiteral("Cessna 172"));
        sheet.box(12).setText(QStringLiteral("Private Pilot"));
        sheet.box(15).setText(values.examiner);
        sheet.box(16).setText(QStringLiteral("ABCD123"));
    }
    // The box number comes from the form's activityKey. Because this is written last, the date
    // replaces whatever an earlier line put in that box.
    if (!values.examDate.isEmpty())
        sheet.box(form.activityKey.examDateBox).setText(values.examDate);
}

} // namespace formdesk::test
