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

#include <QFontMetricsF>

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

} // namespace

CertificateList::CertificateList(const FormDefinition& form, Sheet& sheet,
                                 CertificatePicker& picker, FormsTable& forms,
                                 const SheetLayout& layout, Form8710Link link,
                                 MessageBoxes& messages, const QFont& windowFont, QObject* parent)
    : QObject(parent), form_(form), sheet_(sheet), picker_(picker), forms_(forms), layout_(layout),
      link_(std::move(link)), messages_(messages), metrics_(windowFont)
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
    return metrics_.horizontalAdvance(text) * kTwipsPerPixel;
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
        applications_.database = Database::open(file);
    } catch (const DbError& error) {
        tellApplicationsUnreadable(file, error);
        return;
    }
    Database& db = *applications_.database;
    const auto open = [&, this](std::unique_ptr<Recordset>& set, const char* table) {
        try {
            set = db.openTable(QString::fromLatin1(table));
        } catch (const DbError& error) {
            // a missing table is passed over; no line comes from it
            if (&set == &applications_.appText)
                tellApplicationsUnreadable(file, error);
        }
    };
    open(applications_.appText, "AppText");
    open(applications_.appText2, "AppText2");
    open(applications_.appChks, "AppChks");
    open(applications_.appChks2, "AppChks2");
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

// One line per application with a name, from the last row to the first.
void CertificateList::fillFromApplications()
{
    openApplications();
    if (!applications_.appText)
        return;
    try {
        const std::vector<RowValues> rows =
            applications_.appText->readAll({QStringLiteral("Txt(1)"), QStringLiteral("Txt(2)")});
        if (rows.empty())
            return;
        std::vector<PickerLine> lines;
        lines.reserve(rows.size());
        std::vector<Bookmark> marks;
        for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
            if (row->values[0].isNull())
                continue;
            const QString name = row->values[0].toString();
            QString text = name;
            if (name.size() < kLongName)
                text += QString(paddingFor(name, kApplicationBlanks), QLatin1Char(' ')) +
                        textOf(row->values[1]);
            lines.push_back({text, static_cast<qint32>(marks.size())});
            marks.push_back(row->mark);
        }
        picker_.resizeBookmarks(static_cast<int>(rows.size()) + 1);
        for (size_t item = 0; item < marks.size(); ++item)
            picker_.setBookmark(static_cast<qint32>(item), marks[item]);
        picker_.setLines(std::move(lines));
    } catch (const DbError& error) {
        // the list stays as far as it was filled
        tellApplicationsUnreadable(link_.folder() + datafile::applications, error);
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
        const std::vector<RowValues> rows =
            forms->readAll({QStringLiteral("Txt(1)"), QStringLiteral("AppSSN")});
        if (rows.empty())
            return;
        std::vector<PickerLine> lines;
        lines.reserve(rows.size());
        picker_.resizeBookmarks(static_cast<int>(rows.size()) + 1);
        qint32 item = 0;
        for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
            if (row->values[0].isNull())
                continue;
            const QString number = row->values[0].toString();
            lines.push_back({number +
                                 QString(paddingFor(number, kStoredFormBlanks), QLatin1Char(' ')) +
                                 textOf(row->values[1]),
                             item});
            picker_.setBookmark(item, row->mark);
            ++item;
        }
        picker_.setLines(std::move(lines));
    } catch (const DbError&) {
        // a table without the columns lists nothing
    }
}

void CertificateList::choose(int line)
{
    if (line < 0 || layout_.adjustmentMode()) {
        picker_.selectLine(-1);
        return;
    }
    const qint32 item = picker_.itemNumber(line);
    sheet_.box(kBoxEmptiedByAChoice).setText(QString());
    // The set-up dialog may have switched the link since the list was
    // filled: a bookmark of one table is never used on the other. The list
    // is filled anew from the source now in force, and nothing else happens.
    const Source now = link_.on() ? Source::Applications : Source::StoredForms;
    if (now != source_) {
        load();
        return;
    }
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
