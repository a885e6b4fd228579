#include "core/import/certificate_picker.h"

#include "core/platform/fonts.h"
#include "core/sheet/sheet.h"
#include "core/shell/record_store.h"
#include "core/definition/form_definition.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace formdesk {

CertificatePicker::CertificatePicker(const FormDefinition& form, Sheet& sheet)
    : QObject(&sheet), sheet_(sheet), combo_(new QComboBox(sheet.picture()))
{
    combo_->setObjectName(QStringLiteral("Combo1"));
    combo_->setAccessibleName(QStringLiteral("Certificate picker"));
    combo_->setEditable(true);
    combo_->setInsertPolicy(QComboBox::NoInsert);
    combo_->setFont(formFont(form.windowFontPoints));
    sheet.setPicker(combo_);
}

void CertificatePicker::loadCertificateList(RecordStore& store)
{
    try {
        store.reopenForms();
    } catch (const DbError&) {
        store.forms.reset(); // a failing step is skipped; the boxes are still emptied
    }
    combo_->clear();
    combo_->setEditText(prompt());
    sheet_.emptyBoxes();
}

} // namespace formdesk
