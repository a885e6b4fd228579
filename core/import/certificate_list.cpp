#include "core/import/certificate_list.h"

#include "core/db/forms_table.h"
#include "core/definition/form_definition.h"
#include "core/import/certificate_picker.h"
#include "core/import/picker_lines.h"
#include "core/platform/background_news.h"
#include "core/platform/freed_memory.h"
#include "core/platform/program_folder.h"
#include "core/sheet/sheet.h"
#include "core/sheet/sheet_layout.h"

namespace formdesk {

namespace {

constexpr int kApplicationBlanks = 60;
constexpr int kStoredFormBlanks = 40;
// Choosing a line empties this box first, in both forms.
constexpr int kBoxEmptiedByAChoice = 13;

} // namespace

CertificateList::CertificateList(const FormDefinition& form, Sheet& sheet,
                                 CertificatePicker& picker, FormsTable& forms,
                                 const SheetLayout& layout, Form8710Link link, BackgroundNews& news,
                                 const QFont& windowFont, QObject* parent)
    : QObject(parent), form_(form), sheet_(sheet), picker_(picker), forms_(forms), layout_(layout),
      link_(std::move(link)), news_(news), fontDescription_(windowFont.toString()),
      padding_(windowFont), readings_(*this)
{
    setObjectName(QStringLiteral("CertificateList"));
    connect(&picker_, &CertificatePicker::lineChosen, this, &CertificateList::choose);
    // A certificate number typed into the picker is the form's, even when no
    // application is chosen.
    if (form_.hasCertificateBox)
        connect(&picker_, &CertificatePicker::keyUp, this,
                [this] { sheet_.box(form_.pickerEntry).setText(picker_.text()); });
}

CertificateList::~CertificateList() = default;

void CertificateList::load()
{
    try {
        forms_.reopen();
    } catch (const DbError&) {
        // no forms record set: the list and the boxes are still made anew
    }
    source_ = link_.on() ? Source::Applications : Source::StoredForms;
    startReading();
    picker_.setText(CertificatePicker::prompt());
    sheet_.emptyBoxes();
}

void CertificateList::reread()
{
    if (source_ != Source::None)
        startReading();
}

void CertificateList::startReading()
{
    applications_ = ApplicationTables{};
    forgetTheListsRows();
    if (const std::optional<ListSource> from = sourceToRead()) {
        readFrom_ = from->path;
        readings_.start(
            *from, fontDescription_, [this](ReadList read) { install(std::move(read)); },
            picker_.showReading());
    } else {
        readings_.drop();
        picker_.clearList();
    }
}

// The file the list is read from, by the path the window opens it by: the
// reading thread opens it on a connection of its own.
std::optional<ListSource> CertificateList::sourceToRead() const
{
    if (source_ == Source::Applications)
        // One line per application with a name, from the last row to the
        // first: the name, the blanks and the social security number; a long
        // name alone.
        return ListSource{ListSource::Kind::Applications,
                          link_.folder() + datafile::applications,
                          QStringLiteral("AppText"),
                          {QStringLiteral("Txt(1)"), QStringLiteral("Txt(2)")},
                          kApplicationBlanks,
                          true};
    // One line per stored form with a certificate number, from the last to
    // the first: the number, the blanks and the social security number.
    const QString forms = forms_.databasePath();
    if (forms.isEmpty())
        return std::nullopt;
    return ListSource{ListSource::Kind::StoredForms,
                      forms,
                      QStringLiteral("Certificates"),
                      {QStringLiteral("Txt(1)"), QStringLiteral("AppSSN")},
                      kStoredFormBlanks,
                      false};
}

// The read list replaces "Reading..." in one step. Its rows' keys are kept
// until a choice or an import needs the record set they lead into.
void CertificateList::install(ReadList read)
{
    // The file could not be opened or its rows read, or it lacks the
    // columns: the list stays empty, and the user learns why. A table of
    // stored forms without the columns lists nothing.
    if (source_ == Source::Applications && read.error)
        tellApplicationsUnreadable(read.errorFile, *read.error);
    listKeys_ = std::move(read.keys);
    listRows_ = read.rows;
    markedRows_ = false;
    picker_.setSortedLines(std::move(read.lines));
    // What start-up freed on this thread (the pages of the scans that opened
    // the record sets) is given back once the list is in.
    giveBackFreedMemory();
    emit listRead();
}

void CertificateList::forgetTheListsRows()
{
    listKeys_ = {};
    listRows_ = 0;
    markedRows_ = true;
    picker_.resizeBookmarks(0);
}

// `ListBookmarks`, made anew only for a table that has rows, in the record
// set the choices use (a bookmark belongs to the set that made it): for the
// applications, the window's own AppText set, opened here.
void CertificateList::markRows()
{
    if (markedRows_)
        return;
    markedRows_ = true;
    const std::vector<qint64> keys = std::exchange(listKeys_, {});
    if (listRows_ == 0)
        return;
    if (source_ == Source::Applications)
        openApplications(readFrom_);
    picker_.resizeBookmarks(listRows_ + 1);
    const Recordset* set =
        source_ == Source::Applications ? applications_.appText.get() : forms_.records();
    if (!set)
        return;
    for (size_t item = 0; item < keys.size(); ++item)
        picker_.setBookmark(static_cast<qint32>(item), set->bookmarkFor(keys[item]));
}

int CertificateList::paddingFor(const QString& name, int blanks) const
{
    return padding_.blanksAfter(name, blanks);
}

void CertificateList::openApplications(const QString& file)
{
    applications_ = ApplicationTables{};
    try {
        // The companion program's file is only read here, and a damaged row
        // shows where the list reads it.
        applications_.database = Database::openOtherProgramsFile(file);
    } catch (const DbError& error) {
        tellApplicationsUnreadable(file, error);
        return;
    }
    openApplicationTable(applications_.appText, "AppText");
    openedTheOtherApplicationTables_ = false;
}

// A missing table is passed over: no line or value comes from it. A damaged
// one, or a missing AppText (the list's own table), is told, as a file that
// cannot be opened is.
void CertificateList::openApplicationTable(std::unique_ptr<Recordset>& set, const char* table)
{
    if (!applications_.database)
        return;
    try {
        set = applications_.database->openTable(QString::fromLatin1(table));
    } catch (const DbError& error) {
        set.reset();
        if (error.number() == dberr::Damaged || &set == &applications_.appText)
            tellApplicationsUnreadable(applications_.database->path(), error);
    }
}

ApplicationTables& CertificateList::applications()
{
    markRows();
    if (!openedTheOtherApplicationTables_) {
        openedTheOtherApplicationTables_ = true;
        openApplicationTable(applications_.appText2, "AppText2");
        openApplicationTable(applications_.appChks, "AppChks");
        openApplicationTable(applications_.appChks2, "AppChks2");
    }
    return applications_;
}

// With the link on and no list of applications the user would see an empty
// list and no reason: say once which file could not be read, and why.
void CertificateList::tellApplicationsUnreadable(const QString& file, const DbError& error)
{
    if (toldApplicationsUnreadable_)
        return;
    toldApplicationsUnreadable_ = true;
    QString why = error.description();
    if (error.number() == dberr::UnrecognizedFormat)
        why = QStringLiteral("It is in a Microsoft Access format (Access 2007 or later) that this "
                             "program cannot read.");
    news_.tell(QStringLiteral("The Form 8710-1 database %1 could not be opened:\n%2\n\nThe list "
                              "of applications stays empty.")
                   .arg(file, why),
               Icon::Warning);
}

void CertificateList::choose(int line)
{
    // A list still being read has no line to choose.
    if (picker_.isReading())
        return;
    if (line < 0 || layout_.adjustmentMode()) {
        picker_.selectLine(-1);
        return;
    }
    const qint32 item = picker_.itemNumber(line);
    // The set-up dialog may have switched the link since the list was
    // read: a bookmark of one table is never used on the other. The list
    // is filled anew from the source now in force, and nothing else happens.
    const Source now = link_.on() ? Source::Applications : Source::StoredForms;
    if (now != source_) {
        load();
        emit refilled();
        return;
    }
    // A stored form fills this box itself; one that cannot be read leaves
    // the boxes whole.
    if (now == Source::Applications)
        sheet_.box(kBoxEmptiedByAChoice).setText(QString());
    markRows();
    const Bookmark* mark = picker_.bookmark(item);
    if (!mark)
        return;
    try {
        if (now == Source::Applications) {
            if (!applications_.appText)
                return;
            applications_.appText->setBookmark(*mark);
            emit applicationChosen();
        } else {
            Recordset* forms = forms_.records();
            if (!forms)
                return;
            forms->setBookmark(*mark);
            emit storedFormChosen();
        }
    } catch (const DbError&) {
        // the row has gone meanwhile: nothing is shown
    }
}

} // namespace formdesk
