#include "core/import/certificate_list.h"

#include "core/db/forms_table.h"
#include "core/definition/form_definition.h"
#include "core/import/certificate_picker.h"
#include "core/import/picker_lines.h"
#include "core/platform/message_box.h"
#include "core/platform/numbers.h"
#include "core/platform/program_folder.h"
#include "core/platform/units.h"
#include "core/sheet/sheet.h"
#include "core/sheet/sheet_layout.h"

namespace formdesk {

namespace {

// Names this long or longer are listed alone.
constexpr int kLongName = 32;
constexpr int kApplicationBlanks = 60;
constexpr int kStoredFormBlanks = 40;
constexpr int kPaddingDivisor = 60;
// Choosing a line empties this box first, in both forms.
constexpr int kBoxEmptiedByAChoice = 13;

QString textOf(const QVariant& value)
{
    return value.isNull() ? QString() : value.toString();
}

// A line of two columns: the first text, the blanks, the second text.
QString padded(const QString& first, int blanks, const QString& second)
{
    QString text;
    text.reserve(first.size() + blanks + second.size());
    text += first;
    text.resize(first.size() + blanks, QLatin1Char(' '));
    text += second;
    return text;
}

} // namespace

CertificateList::CertificateList(const FormDefinition& form, Sheet& sheet,
                                 CertificatePicker& picker, FormsTable& forms,
                                 const SheetLayout& layout, Form8710Link link,
                                 MessageBoxes& messages, const QFont& windowFont, QObject* parent)
    : QObject(parent), form_(form), sheet_(sheet), picker_(picker), forms_(forms), layout_(layout),
      link_(std::move(link)), messages_(messages), width_(windowFont)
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
    picker_.clearList();
    picker_.setText(CertificatePicker::prompt());
    if (link_.on()) {
        source_ = Source::Applications;
        fillFromApplications();
    } else {
        source_ = Source::StoredForms;
        fillFromStoredForms();
    }
    sheet_.emptyBoxes();
}

// Measured with the font's metrics alone: no widget is laid out.
double CertificateList::widthInTwips(const QString& text) const
{
    return width_.pixels(text) * kTwipsPerPixel;
}

// Every line is padded to the same number of blanks: their width is measured
// once.
double CertificateList::blanksWidth(int blanks) const
{
    auto known = blanksWidths_.constFind(blanks);
    if (known == blanksWidths_.constEnd())
        known = blanksWidths_.insert(blanks, widthInTwips(QString(blanks, QLatin1Char(' '))));
    return *known;
}

int CertificateList::paddingFor(const QString& name, int blanks) const
{
    const double room = blanksWidth(blanks) - widthInTwips(name);
    return std::max(0, roundHalfEven(room / kPaddingDivisor));
}

void CertificateList::openApplications()
{
    applications_ = ApplicationTables{};
    const QString file = link_.folder() + datafile::applications;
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
    messages_.ask(QStringLiteral("The Form 8710-1 database %1 could not be opened:\n%2\n\nThe list "
                                 "of applications stays empty.")
                      .arg(file, why),
                  form_.caption, Buttons::Ok, Icon::Warning);
}

// One line per application with a name, from the last row to the first: the
// name, the blanks and the social security number; a long name alone.
void CertificateList::fillFromApplications()
{
    openApplications();
    if (!applications_.appText)
        return;
    try {
        fillFrom(*applications_.appText, {QStringLiteral("Txt(1)"), QStringLiteral("Txt(2)")},
                 kApplicationBlanks, LongFirstColumn::Alone);
    } catch (const DbError& error) {
        // The file opened but its rows cannot be read, or it lacks the
        // columns: the list stays empty, and the user learns why.
        tellApplicationsUnreadable(applications_.database->path(), error);
    }
}

// One line per stored form with a certificate number, from the last to the
// first: the number, the blanks and the social security number.
void CertificateList::fillFromStoredForms()
{
    Recordset* forms = forms_.records();
    if (!forms)
        return;
    try {
        fillFrom(*forms, {QStringLiteral("Txt(1)"), QStringLiteral("AppSSN")}, kStoredFormBlanks,
                 LongFirstColumn::Padded);
    } catch (const DbError&) {
        // a table without the columns lists nothing
    }
}

// The rows are read in one pass and each line is made as its row is read;
// the lines go to the picker from the last row to the first, numbered in that
// order, and are sorted there once.
void CertificateList::fillFrom(const Recordset& set, const QStringList& columns, int blanks,
                               LongFirstColumn longFirst)
{
    struct Listed {
        QString text;
        Bookmark mark;
    };
    std::vector<Listed> listed;
    int rows = 0;
    set.forEachRow(columns, [&](RowValues& row) {
        ++rows;
        if (row.values[0].isNull())
            return;
        QString first = row.values[0].toString();
        QString text = longFirst == LongFirstColumn::Alone && first.size() >= kLongName
                           ? std::move(first)
                           : padded(first, paddingFor(first, blanks), textOf(row.values[1]));
        listed.push_back({std::move(text), row.mark});
    });
    if (rows == 0)
        return;
    picker_.resizeBookmarks(rows + 1);
    std::vector<PickerLine> lines;
    lines.reserve(listed.size());
    qint32 item = 0;
    for (auto line = listed.rbegin(); line != listed.rend(); ++line, ++item) {
        picker_.setBookmark(item, line->mark);
        lines.push_back({std::move(line->text), item});
    }
    listed.clear();
    picker_.setLines(std::move(lines));
}

void CertificateList::choose(int line)
{
    if (line < 0 || layout_.adjustmentMode()) {
        picker_.selectLine(-1);
        return;
    }
    const qint32 item = picker_.itemNumber(line);
    // The set-up dialog may have switched the link since the list was
    // filled: a bookmark of one table is never used on the other. The list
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
