/*
 * Imports the application the certificate list reports chosen. It works out the columns the form's
 * definition needs and reads them all. Only after a successful reading does it start the new form,
 * compute the filling and write it to the sheet, check boxes, picker and details panel. After a
 * failed reading the user is told, and nothing is started or written.
 */
#include "core/import/application_import.h"

#include "core/db/database.h"
#include "core/definition/form_definition.h"
#include "core/import/application_filling.h"
#include "core/import/application_record.h"
#include "core/import/certificate_list.h"
#include "core/import/certificate_picker.h"
#include "core/platform/clock.h"
#include "core/platform/message_box.h"
#include "core/platform/program_folder.h"
#include "core/sheet/sheet.h"

#include <QCheckBox>

namespace formdesk {

ApplicationImport::ApplicationImport(const FormDefinition& form, CertificateList& list,
                                     Sheet& sheet, CertificatePicker& picker, Settings settings,
                                     const Clock& clock, MessageBoxes& messages, QObject* parent)
    : QObject(parent), form_(form), list_(list), sheet_(sheet), picker_(picker),
      settings_(std::move(settings)), clock_(clock), messages_(messages)
{
    setObjectName(QStringLiteral("ApplicationImport"));
    connect(&list_, &CertificateList::applicationChosen, this, &ApplicationImport::importChosen);
}

void ApplicationImport::importChosen()
{
    const ApplicationImportDef& def = form_.applicationImport;
    // An unset callback counts as false; it is asked once, so the columns read and the steps run
    // agree.
    const bool examinePrint = settings_.examinePrint && settings_.examinePrint();
    const ApplicationReading reading =
        readApplication(list_.applications(), columnsRead(def, examinePrint));
    if (!reading.record) {
        tellUnreadable(reading.problems);
        return;
    }
    // Happens after the reading and before `current` is first called, so earlier texts come from
    // the new form's boxes.
    if (settings_.startNewForm)
        settings_.startNewForm();
    const BoxText current = [this](int box) {
        return sheet_.hasBox(box) ? sheet_.box(box).text() : QString();
    };
    apply(fillingFrom(def, *reading.record, current, clock_.today(), examinePrint));
}

void ApplicationImport::apply(const FormFilling& filling)
{
    // Entries for boxes the sheet lacks are dropped.
    for (const auto& [box, text] : filling.entries)
        if (sheet_.hasBox(box))
            sheet_.box(box).setText(text);
    const auto check = [this](int which, const std::optional<bool>& ticked) {
        // A check box the filling left unset, or one beyond the sheet's count, is not changed.
        if (ticked && which < sheet_.checkBoxCount())
            sheet_.checkBox(which)->setChecked(*ticked);
    };
    check(0, filling.original);
    check(1, filling.reissue);
    if (filling.showsCertificateBox) {
        picker_.setShown(false);
        sheet_.box(form_.pickerEntry).setVisible(true);
    }
    if (settings_.setDetail)
        for (const auto& [box, text] : filling.details)
            settings_.setDetail(box, text);
}

// Once for the line chosen: the file, and everything that is missing in it.
void ApplicationImport::tellUnreadable(const QStringList& problems)
{
    const Database* database = list_.applications().database.get();
    // Falls back to the expected applications file name when no database is open.
    const QString file = database ? database->path() : datafile::applications;
    messages_.ask(QStringLiteral("The application could not be read from the Form 8710-1 "
                                 "database\n%1\n\n%2\n\nNothing was filled in.")
                      .arg(file, problems.join(QLatin1Char('\n'))),
                  form_.caption, Buttons::Ok, Icon::Warning);
}

} // namespace formdesk
