#include "core/shell/record_workflow.h"

#include "core/db/error_texts.h"
#include "core/definition/form_definition.h"
#include "core/import/certificate_picker.h"
#include "core/platform/message_box.h"
#include "core/setup/config_store.h"
#include "core/setup/load_steps.h"
#include "core/sheet/sheet.h"
#include "core/sheet/sheet_layout.h"
#include "core/shell/record_display.h"

namespace formdesk {

namespace {
const QString kFormsTable = QStringLiteral("Certificates");

// The error of a row that is no longer stored (another program deleted it),
// as against one of an engine that could not answer.
bool isRowGone(const DbError& error)
{
    return error.number() == dberr::RecordDeleted || error.number() == dberr::InvalidBookmark ||
           error.number() == dberr::NoCurrentRecord;
}
} // namespace

RecordWorkflow::RecordWorkflow(const FormDefinition& form, ConfigStore& config, Sheet& sheet,
                               CertificatePicker& picker, SheetLayout& layout,
                               MessageBoxes& messages, QObject* parent)
    : QObject(parent), form_(form), config_(config), sheet_(sheet), picker_(picker),
      layout_(layout), messages_(messages)
{
    setObjectName(QStringLiteral("RecordWorkflow"));
}

RecordWorkflow::~RecordWorkflow() = default;

void RecordWorkflow::load(LoadSteps& steps)
{
    // Opened without reading every page: the check at the end reads them
    // behind the window.
    steps.run([this] {
        ++formsOpenings_;
        formsDatabase_ = Database::openDataFile(config_.inDataFolder(form_.formsDatabase),
                                                Database::Check::WhereRead);
    });
    steps.run([this] {
        if (formsDatabase_)
            checkFormsTable();
    });
    if (form_.sharesOfficeConfiguration) {
        openSharedOffice(steps);
    } else {
        steps.run([this] {
            if (formsDatabase_)
                config_.openCompany(*formsDatabase_);
        });
    }
    newFormFlag_ = true;
    // After the steps, which repair what they meet: the check reads the
    // file as they left it.
    if (formsDatabase_)
        wholeFileCheck_.start(formsDatabase_->path(), [this](std::optional<DbError> damage) {
            if (damage && repair_)
                repair_(*damage);
        });
}

void RecordWorkflow::checkWholeFileWith(WholeFileCheck::Checker check)
{
    wholeFileCheck_.checkWith(std::move(check));
}

void RecordWorkflow::reopenRepaired()
{
    const QString path =
        formsDatabase_ ? formsDatabase_->path() : config_.inDataFolder(form_.formsDatabase);
    const std::optional<Bookmark> shown = shownRow_;
    forms_.reset();
    shownRow_.reset();
    formsDatabase_.reset();
    ++formsOpenings_;
    formsDatabase_ = Database::openDataFile(path);
    forms_ = formsDatabase_->openTableKeysBehind(kFormsTable);
    standOnShownRow(shown);
}

// The set opened anew stands on the stored form shown; a row that is gone
// (lost to damage, deleted by another desk) leaves a form that a save adds
// again.
void RecordWorkflow::standOnShownRow(const std::optional<Bookmark>& shown)
{
    if (!shown || newFormFlag_)
        return;
    try {
        forms_->setBookmark(forms_->bookmarkFor(shown->key));
        shownRow_ = forms_->bookmark();
    } catch (const DbError&) {
        newFormFlag_ = true;
    }
}

bool RecordWorkflow::moveToStoredRow(qint64 key)
{
    if (!forms_)
        return false;
    const auto moved = [this, key] {
        try {
            forms_->setBookmark(forms_->bookmarkFor(key));
            return true;
        } catch (const DbError& error) {
            if (!isRowGone(error))
                throw;
            return false;
        }
    };
    if (moved())
        return true;
    // Not in the set (stored since it was opened), or gone.
    const std::optional<Bookmark> shown = shownRow_;
    forms_.reset();
    shownRow_.reset();
    forms_ = formsDatabase_->openTableKeysBehind(kFormsTable);
    standOnShownRow(shown);
    return moved();
}

void RecordWorkflow::closeForms()
{
    ++formsOpenings_;
    forms_.reset();
    shownRow_.reset();
    formsDatabase_.reset();
}

// The office configuration of the certificate program's database, and the
// data folder's set-up table. An installation of this program alone has
// neither, and needs neither: their absence is no problem to report.
void RecordWorkflow::openSharedOffice(LoadSteps& steps)
{
    steps.run([this] { config_.openOfficeFile(); }, LoadSteps::Need::Optional);
    steps.run([this] { config_.openDataFolderSetup(); }, LoadSteps::Need::Optional);
}

// A file without the forms table, or whose table lacks a column a save
// writes, is told at start-up: a save would fail in it, and the user should
// learn why before typing a form.
void RecordWorkflow::checkFormsTable()
{
    const QStringList present = formsDatabase_->columnNames(kFormsTable);
    QStringList written;
    for (const EntryBoxDef& def : form_.boxes)
        if (!def.column.isEmpty())
            written << def.column;
    for (const CheckBoxDef& check : form_.checkBoxes)
        written << check.column;
    for (const QString& column : form_.alwaysOneBlankColumns)
        written << column;
    for (const QString& column : written)
        if (!present.contains(column, Qt::CaseInsensitive))
            throw DbError::noSuchField(column, kFormsTable, formsDatabase_->path());
}

std::unique_ptr<Recordset> RecordWorkflow::openSeparately()
{
    return formsDatabase_ ? formsDatabase_->openTable(kFormsTable) : nullptr;
}

QString RecordWorkflow::databasePath() const
{
    return formsDatabase_ ? formsDatabase_->path() : QString();
}

Recordset* RecordWorkflow::reopen()
{
    shownRow_.reset();
    forms_.reset();
    // The window does not wait for the keys of an office's forms: the set
    // waits for them when first used.
    if (formsDatabase_)
        forms_ = formsDatabase_->openTableKeysBehind(kFormsTable);
    return forms_.get();
}

bool RecordWorkflow::showRecord()
{
    if (!forms_)
        return false;
    ShownForm shown;
    Bookmark row;
    try {
        shown = readShownForm(form_, *forms_, showsCapitals(form_, layout_.capsFlag()));
        row = forms_->bookmark();
    } catch (const DbError& error) {
        tellUnreadable(toldProblem(error));
        return false;
    }
    showForm(form_, sheet_, picker_, shown);
    shownRow_ = row;
    return true;
}

bool RecordWorkflow::showStoredForm()
{
    if (showRecord()) {
        newFormFlag_ = false;
        return true;
    }
    keepTheShownForm();
    return false;
}

// The move went on to a record that could not be shown; a save must not
// write the boxes into it. A stored form shown goes on being the current
// record; a form no row holds (a new one, or one deleted meanwhile) is a new
// form, which a save adds.
void RecordWorkflow::keepTheShownForm()
{
    if (forms_ && !newFormFlag_ && shownRow_) {
        try {
            forms_->setBookmark(*shownRow_);
            return;
        } catch (const DbError& error) {
            // Its row is gone, or the engine cannot tell (an office server
            // out of reach): then the form shown stays the current one.
            if (!isRowGone(error)) {
                forms_->returnTo(*shownRow_);
                return;
            }
        }
    }
    newFormFlag_ = true;
    shownRow_.reset();
}

void RecordWorkflow::formSaved()
{
    newFormFlag_ = false;
    editedFlag_ = false;
    try {
        shownRow_ = forms_ ? std::optional(forms_->bookmark()) : std::nullopt;
    } catch (const DbError&) {
        shownRow_.reset();
    }
}

void RecordWorkflow::startNewForm()
{
    if (!newFormFlag_)
        sheet_.emptyBoxes();
    newFormFlag_ = true;
    shownRow_.reset();
}

void RecordWorkflow::tellUnreadable(const QString& why)
{
    messages_.ask(QStringLiteral("This form could not be read from %1:\n%2\n\nThe boxes still "
                                 "show what they showed before.")
                      .arg(form_.formsDatabase, why),
                  form_.caption, Buttons::Ok, Icon::Warning);
}

} // namespace formdesk
