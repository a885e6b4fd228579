#include "core/setup/office_record.h"

#include "core/definition/form_definition.h"

namespace formdesk {

namespace {

const QString kName = QStringLiteral("Name");
const QString kPhone = QStringLiteral("Phone");
const QString kKestmore = QStringLiteral("Kestmore");
const QString kExaminePrint = QStringLiteral("ExaminePrint");
const QString kOneBlank = QStringLiteral(" ");

} // namespace

OfficeRecord::OfficeRecord(const FormDefinition& form) : form_(form) {}

OfficeRecord::~OfficeRecord() = default;

// The dialog reads and writes the one row of the office: checking every page
// of a large forms file first would hold up the window (the program loads the
// dialog as it starts, before its window shows) for longer than the row takes.
// Damage shows where the row is read; the main window checks the forms file
// whole behind it.
void OfficeRecord::open(const QString& folder)
{
    company_.reset();
    office_.reset();
    connection_.reset();
    connection_ = Database::openDataFile(folder + form_.formsDatabase, Database::Check::WhereRead);
    openCompany(folder);
}

void OfficeRecord::openCompany(const QString& folder)
{
    const QString table = QStringLiteral("CompanyInfo");
    if (form_.officeDatabase.compare(form_.formsDatabase, Qt::CaseInsensitive) == 0) {
        company_ = connection_->openTable(table);
        return;
    }
    // A form that shares the office configuration works without it: an
    // installation of that program alone has none.
    try {
        office_ = Database::openDataFile(folder + form_.officeDatabase, Database::Check::WhereRead);
        company_ = office_->openTable(table);
    } catch (const DbError&) {
        company_.reset();
        office_.reset();
    }
}

void OfficeRecord::moveToFirstRow()
{
    if (company_->bof() || company_->eof())
        company_->moveFirst();
}

OfficeValues OfficeRecord::values() const
{
    OfficeValues values;
    if (!company_ || company_->recordCount() == 0)
        return values;
    if (company_->bof() || company_->eof())
        company_->moveFirst();
    values.name = company_->text(kName);
    values.phone = company_->text(kPhone);
    values.kestmore = company_->value(kKestmore).toBool();
    values.examinePrint = company_->value(kExaminePrint).toBool();
    return values;
}

void OfficeRecord::addMissingRow()
{
    if (!company_)
        return;
    if (company_->recordCount() == 0) {
        company_->addNew();
        company_->setValue(kName, kOneBlank);
        company_->setValue(kPhone, kOneBlank);
        company_->setValue(kKestmore, false);
        company_->setValue(kExaminePrint, false);
        company_->update();
        company_->moveLast();
        return;
    }
    moveToFirstRow();
    if (company_->value(kPhone).isNull()) {
        company_->edit();
        company_->setValue(kPhone, kOneBlank);
        company_->update();
    }
}

void OfficeRecord::store(const OfficeValues& values)
{
    if (!company_)
        throw DbError(
            dberr::NoSuchTable,
            QStringLiteral("The office configuration (%1) is not open.").arg(form_.officeDatabase));
    addMissingRow();
    moveToFirstRow();
    company_->edit();
    company_->setValue(kName, values.name);
    company_->setValue(kPhone, values.phone);
    company_->setValue(kKestmore, values.kestmore);
    company_->setValue(kExaminePrint, values.examinePrint);
    company_->update();
}

} // namespace formdesk
