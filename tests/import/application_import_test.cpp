/*
 * Tests that choosing an applicant in the picker imports that application from the Form 8710-1
 * database into the certificate form (form8060_4) and the disapproval notice (form8060_5). A Case
 * can run two ways. runCase applies fillingFrom straight to a map of box texts. runCaseInWindow
 * writes a database file, starts the program window with the link on, clicks each applicant and
 * reads the sheet, the details panel and the two check boxes. ImportWindow owns the temporary
 * directory, the window fixture and the window, and must write the database before the link is
 * turned on and New is run. The tests parametrised over both forms cover names, missing rows,
 * missing tables or columns, the link switched off, saving with the log row, and the companion's
 * database compared box by box with the same data in the program's own format.
 */
#include "core/import/application_filling.h"
#include "core/import/application_record.h"
#include "core/import/certificate_picker.h"
#include "core/sheet/sheet.h"
#include "forms/forms.h"
#include "support/access_kestmore_file.h"
#include "support/both_forms.h"
#include "support/form8710_link.h"
#include "support/kestmore_file.h"
#include "support/sqlite_fixture.h"
#include "support/window_commands.h"
#include "support/window_fixture.h"
#include "support/window_parts.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <optional>

namespace formdesk::test {
namespace {

using Boxes = std::map<int, QString>;
using Checks = std::pair<bool, bool>; // original, reissue

// An application with every value the imports read.
Application doe()
{
    // The ticks give the expected kind and ratings of the "every box" case: 3 the private pilot
    // kind, 6 and 8 the two rating lines, and 27 the sex M. The certificate number 2468013 has
    // other digits than the social security number, so box 4 keeps 123-45-6789.
    return {.name = "Doe, John A",
            .ssn = "123-45-6789",
            .text = {{"Txt(3)", "01-02-1980"},
                     {"Txt(5)", "12 Main st"},
                     {"Txt(6)", "Springfield IL 62701"},
                     {"Txt(7)", "72"},
                     {"Txt(8)", "180"},
                     {"Txt(9)", "brn"},
                     {"Txt(10)", "blu"},
                     {"Txt(12)", "2468013"},
                     {"Txt(13)", "03-04-2001"},
                     {"Txt(43)", "Seaplane"}},
            .text2 = {{"BxTxt(3)", "Canada"},
                      {"Txt(123)", "1.5"},
                      {"Txt(124)", "0.5"},
                      {"Txt(125)", "2.0"},
                      {"Txt(126)", "Private pilot"},
                      {"Txt(127)", "Cessna 172"},
                      {"Txt(128)", "n12345"},
                      {"Txt(129)", "12-01-2026"},
                      {"Txt(130)", "Smith"},
                      {"Txt(131)", "Jane"},
                      {"Txt(132)", "de123"},
                      {"Txt(133)", "12-31-2027"}},
            .ticks = {3, 6, 8, 27}};
}

// An application with a name and ticks and nothing else.
Application ticked(const QString& name, std::set<int> ticks)
{
    // Every field not named keeps its default from Application, so the record carries only the
    // name and the ticks.
    return {.name = name, .ticks = std::move(ticks)};
}

Application named(const QString& name)
{
    return {.name = name};
}

// The window of one program on a new form, with the Form 8710-1 link on to
// the Form 8710-1 database `file` builds.
struct ImportWindow {
    using Writer = std::function<bool(const QString& path, QString* error)>;

    // The lambda holds `file` by reference. The delegated constructor calls it only in its own
    // body, so the reference is never used after `file` has gone.
    ImportWindow(const FormDefinition& form, const KestmoreFile& file, bool examinePrint = true)
        : ImportWindow(
              form, [&](const QString& path, QString* error) { return file.write(path, error); },
              examinePrint)
    {
    }

    // The Form 8710-1 database as `write` makes it.
    ImportWindow(const FormDefinition& form, const Writer& write, bool examinePrint = true)
        : f(form)
    {
        // The window starts even when the write fails, so the failure shows next to what the
        // window then does.
        QString error;
        EXPECT_TRUE(write(path(), &error)) << error.toStdString();
        turnForm8710LinkOn(f.folder.path(), dir.path());
        // ExaminePrint decides whether the certificate import fills the examiner and the test
        // details. The notice fills them whatever it says, as the disapproval cases expect.
        f.folder.exec(
            "Varnick.MDB",
            QString("UPDATE CompanyInfo SET ExaminePrint = %1").arg(examinePrint ? 1 : 0));
        // w points into f, so it is valid for as long as f is, and no longer.
        w = &f.start();
        runCommand(*w, "New");
        // The picker list is filled only after New, so choose can be called only once the
        // constructor has waited for it.
        waitForTheList(*w);
    }

    // The database lives in dir, which is also the folder handed to turnForm8710LinkOn.
    QString path() const { return dir.filePath("Kestmore.MDB"); }

    // Chooses the line of the applicant so named, as a click in the list.
    void choose(const QString& name)
    {
        // A line matches when it is the name or starts with the name and a blank. For example, "A,
        // B" finds "A, B 123" but not "A, BC".
        const CertificatePicker& picker = pickerOf(*w);
        int found = -1;
        for (int line = 0; line < picker.lineCount(); ++line) {
            const QString text = picker.lineText(line);
            if (text == name || text.startsWith(name + ' ')) {
                // An ASSERT in this helper ends only the current call when it fails. The test goes
                // on with nothing chosen, but the failure is still recorded.
                ASSERT_EQ(found, -1) << "two lines for " << name.toStdString();
                found = line;
            }
        }
        ASSERT_NE(found, -1) << "no line for " << name.toStdString();
        // Emitting activated with the line index takes the place of a user's click. processEvents
        // lets the events it posted run before any box is read.
        emit comboOf(*w)->activated(found);
        QApplication::processEvents();
    }

    QString box(int index) const { return sheetOf(*w).box(index).text(); }
    void setBox(int index, const QString& text) { sheetOf(*w).box(index).setText(text); }
    // Check box 0 is the original and check box 1 the reissue, in the order of the Checks pair.
    Checks checks() const
    {
        return {sheetOf(*w).checkBox(0)->isChecked(), sheetOf(*w).checkBox(1)->isChecked()};
    }
    void setChecks(Checks checks)
    {
        sheetOf(*w).checkBox(0)->setChecked(checks.first);
        sheetOf(*w).checkBox(1)->setChecked(checks.second);
    }

    // Members are destroyed in reverse order, so the fixture and its window are gone before the
    // temporary directory and its database are removed.
    QTemporaryDir dir;
    WindowFixture f;
    MainWindow* w = nullptr;
};

// One import: the applications of the Form 8710-1 database, what the form
// held before, the applicants chosen in turn, and the boxes expected after.
struct Case {
    // Case is filled by position, so the cases list detailsExpected, examinePrint, before,
    // detailsBefore, checksBefore and checksExpected in that order after expected. Reordering
    // these fields would silently shift every case that uses them.
    const char* what;
    std::vector<Application> applications;
    std::vector<QString> chosen;
    Boxes expected;
    // Keys are boxes of the details panel, not of the sheet.
    Boxes detailsExpected = {};
    bool examinePrint = true;
    Boxes before = {};
    Boxes detailsBefore = {};
    // With no value the window leaves the check boxes alone, and runCase starts from both
    // unticked.
    std::optional<Checks> checksBefore = {};
    std::optional<Checks> checksExpected = {};
};

// The case through the window: the Form 8710-1 database written, each
// applicant chosen in the list, the boxes read from the sheet and the panel.
void runCaseInWindow(const FormDefinition& form, const Case& c)
{
    SCOPED_TRACE(c.what);
    // The file object is a temporary that lives only while the window is built, which is the only
    // time it is used.
    ImportWindow iw(form, KestmoreFile(c.applications), c.examinePrint);
    // The typed values go in before any choice, so the expectations show what the import
    // overwrites and what it keeps.
    for (const auto& [box, text] : c.before)
        iw.setBox(box, text);
    for (const auto& [box, text] : c.detailsBefore)
        setDetailsText(*iw.w, box, text);
    if (c.checksBefore)
        iw.setChecks(*c.checksBefore);
    for (const QString& name : c.chosen)
        iw.choose(name);
    for (const auto& [box, text] : c.expected)
        EXPECT_EQ(iw.box(box).toStdString(), text.toStdString()) << "box " << box;
    for (const auto& [box, text] : c.detailsExpected)
        EXPECT_EQ(detailsText(*iw.w, box).toStdString(), text.toStdString()) << "Text3 " << box;
    if (c.checksExpected) {
        EXPECT_EQ(iw.checks(), *c.checksExpected);
    }
    // No message box may have been asked for during any of the choices.
    EXPECT_TRUE(iw.f.messages.asked().empty());
    EXPECT_TRUE(workflowOf(*iw.w).newFormFlag()); // still a new form, not saved
}

// The values of an application as the Form 8710-1 database gives them: a
// column without value, or of a row the application lacks, is not set.
ApplicationRecord recordOf(const Application& application)
{
    // Mirrors the database that runCaseInWindow writes, so that runCase and the window see the
    // same values.
    ApplicationRecord record;
    const auto set = [&record](ApplicationTable table, const QString& column,
                               const QVariant& value) {
        record.set({table, column}, value);
    };
    // Without a name Txt(1) is left unset, as a Null name in the database would be.
    if (application.hasName)
        set(ApplicationTable::AppText, "Txt(1)", application.name);
    if (!application.ssn.isEmpty())
        set(ApplicationTable::AppText, "Txt(2)", application.ssn);
    for (const auto& [column, text] : application.text)
        set(ApplicationTable::AppText, column, text);
    // Without an AppText2 row every text2 value is skipped, however many text2 holds.
    if (application.hasText2Row)
        for (const auto& [column, text] : application.text2)
            set(ApplicationTable::AppText2, column, text);
    // checks are set after ticks, so a tick that appears in both ends with its checks value.
    // checks carries values other than 1, such as 2, -1, 0 or none.
    if (application.hasChecksRow) {
        for (int tick : application.ticks)
            set(ApplicationTable::AppChks, tickColumn(tick).name, 1);
        for (const auto& [tick, value] : application.checks)
            set(ApplicationTable::AppChks, tickColumn(tick).name, value);
    }
    return record;
}

// Only the first application of that name is found. An unknown name throws, and the test fails
// with the name in the message.
const Application& applicationNamed(const Case& c, const QString& name)
{
    const auto found = std::find_if(c.applications.begin(), c.applications.end(),
                                    [&name](const Application& a) { return a.name == name; });
    if (found == c.applications.end())
        throw std::runtime_error("no application named " + name.toStdString());
    return *found;
}

// runCase keeps only the entries for boxes the form has, since the window has nowhere to put the
// others.
bool hasBox(const FormDefinition& form, int index)
{
    return std::any_of(form.boxes.begin(), form.boxes.end(),
                       [index](const EntryBoxDef& box) { return box.index == index; });
}

// The case at the depth of the filling: each applicant's filling applied to
// the form as the window applies it, today the fixture's 2026-12-12.
void runCase(const FormDefinition& form, const Case& c)
{
    SCOPED_TRACE(c.what);
    Boxes boxes = c.before;
    Boxes details = c.detailsBefore;
    Checks checks = c.checksBefore.value_or(Checks{false, false});
    for (const QString& name : c.chosen) {
        // Choosing in the window empties box 13 before importing, as the missing-table test shows.
        // Without this line runCase would carry one applicant's ratings over into the next.
        boxes[13] = QString(); // a choice in the list empties it first
        // The reader gives fillingFrom the current text of a box, empty when it was never set, so
        // later choices see what earlier ones wrote.
        const FormFilling filling = fillingFrom(
            form.applicationImport, recordOf(applicationNamed(c, name)),
            [&boxes](int box) { return boxes.contains(box) ? boxes.at(box) : QString(); },
            QDate(2026, 12, 12), c.examinePrint);
        for (const auto& [box, text] : filling.entries)
            if (hasBox(form, box))
                boxes[box] = text;
        for (const auto& [box, text] : filling.details)
            details[box] = text;
        // A check with no value keeps its state. In "ticks other than 1" the pair starts as
        // {false, true} and the filling turns it into {true, false}.
        checks = {filling.original.value_or(checks.first), filling.reissue.value_or(checks.second)};
    }
    // A box that was never set reads as empty, so an expected "" also passes for a box the filling
    // never touched.
    const auto textOf = [](const Boxes& texts, int box) {
        return texts.contains(box) ? texts.at(box) : QString();
    };
    for (const auto& [box, text] : c.expected)
        EXPECT_EQ(textOf(boxes, box).toStdString(), text.toStdString()) << "box " << box;
    for (const auto& [box, text] : c.detailsExpected)
        EXPECT_EQ(textOf(details, box).toStdString(), text.toStdString()) << "Text3 " << box;
    if (c.checksExpected) {
        EXPECT_EQ(checks, *c.checksExpected);
    }
}

// Typed into boxes 17 to 19 before the choice, so a case can tell whether the examiner part was
// overwritten or kept.
const Boxes kExaminerTyped = {{17, "Typed examiner"}, {18, "Typed no"}, {19, "Typed date"}};
// Details panel values typed before the choice. Box 8 keeps its date in every case that uses them.
const Boxes kDetailsTyped = {{0, "Piper"}, {2, "N999"}, {3, "Typed"}, {4, "Typed"},
                             {5, "9"},     {6, "9"},    {7, "9"},     {8, "11-11-2026"}};

TEST(CertificateImport, FillsTheCertificateFromTheApplication)
{
    // The social security cases compare digits. In "number equal to the certificate's", "12-3" and
    // "123" both come to 123, so box 4 is emptied. In "blanks and leading zeros", "0123-45-6789"
    // and " 123 45 6789 " both come to 123456789 once the blanks and leading zeros are dropped.
    // With no certificate number, "12-3x" is kept and upper-cased.
    const std::vector<Case> cases = {
        {"every box",
         {doe()},
         {"Doe, John A"},
         {{0, "2468013"},
          {1, "JOHN A DOE"},
          {2, "12 MAIN ST"},
          {3, "SPRINGFIELD IL 62701"},
          {4, "123-45-6789"},
          {5, "01-02-1980"},
          {6, "72"},
          {7, "180"},
          {8, "BRN"},
          {9, "BLU"},
          {10, "M"},
          {11, "CANADA"},
          {12, "PRIVATE PILOT"},
          {13, "INSTRUMENT AIRPLANE\nAIRPLANE SINGLE-ENGINE LAND\n"},
          {14, "Typed limits"}, // never touched
          {15, "Typed"},        // no reissuance
          {16, "12-12-2026"},   // today
          {17, "SMITH, JANE"},
          {18, "DE123"},
          {19, "12-31-2027"}},
         {{0, "CESSNA 172"},
          {2, "N12345"},
          {3, "PRIVATE PILOT"},
          {4, "12-01-2026"},
          {5, "1.5"},
          {6, "0.5"},
          {7, "2.0"},
          {8, "11-11-2026"}}, // never touched
         true,
         {{14, "Typed limits"}, {15, "Typed"}},
         kDetailsTyped,
         Checks{false, true},
         Checks{true, false}},
        // The social security number is left out when it is the certificate
        // number: the numbers of their leading digits are compared.
        {"number equal to the certificate's",
         {{.name = "A, B", .ssn = "12-3", .text = {{"Txt(12)", "123"}}}},
         {"A, B"},
         {{4, ""}, {0, "123"}}},
        {"number other than the certificate's",
         {{.name = "A, B", .ssn = "12-3", .text = {{"Txt(12)", "124"}}}},
         {"A, B"},
         {{4, "12-3"}, {0, "124"}}},
        {"no certificate number",
         {{.name = "A, B", .ssn = "12-3x"}},
         {"A, B"},
         {{4, "12-3X"}, {0, ""}}},
        {"blanks and leading zeros",
         {{.name = "A, B", .ssn = "0123-45-6789", .text = {{"Txt(12)", " 123 45 6789 "}}}},
         {"A, B"},
         {{4, ""}}},
        {"no social security number, certificate number without digits",
         {{.name = "A, B", .text = {{"Txt(12)", "cert"}}}},
         {"A, B"},
         {{4, ""}, {0, "CERT"}}},
        // Ticks: the highest certificate kind wins; one line per rating.
        {"kinds 3 and 13",
         {ticked("A, B", {3, 13})},
         {"A, B"},
         {{12, "FLIGHT INSTRUCTOR"}, {13, ""}}},
        {"kinds 1 and 2", {ticked("A, B", {1, 2})}, {"A, B"}, {{12, "RECREATIONAL PILOT"}}},
        {"kinds 4 and 18", {ticked("A, B", {4, 18})}, {"A, B"}, {{12, "GROUND INSTRUCTOR"}}},
        {"kind 5", {ticked("A, B", {5})}, {"A, B"}, {{12, "AIRLINE TRANSPORT PILOT"}}},
        {"ratings 6, 8 and 10",
         {ticked("A, B", {6, 8, 10})},
         {"A, B"},
         {{12, "Typed kind"},
          {13, "INSTRUMENT HELICOPTER\nAIRPLANE SINGLE-ENGINE LAND\nROTORCRAFT HELICOPTER\n"}},
         {},
         true,
         {{12, "Typed kind"}, {13, "Typed ratings"}}},
        {"rating 6 alone", {ticked("A, B", {6})}, {"A, B"}, {{13, "INSTRUMENT\n"}}},
        {"ratings 9, 11, 12 and 19",
         {{.name = "A, B", .text = {{"Txt(43)", "Airship"}}, .ticks = {9, 11, 12, 19}}},
         {"A, B"},
         {{13, "AIRPLANE MULTIENGINE LAND\nGLIDER\nLIGHTER-THAN-AIR\nAIRSHIP\n"}}},
        {"rating 19 without its text", {ticked("A, B", {19})}, {"A, B"}, {{13, "\n"}}},
        {"ticks other than 1",
         {{.name = "A, B", .checks = {{3, 2}, {4, QVariant()}, {6, -1}, {7, 2}, {27, 0}}}},
         {"A, B"},
         {{10, "X"}, {12, ""}, {13, ""}, {15, ""}},
         {},
         true,
         {{10, "X"}},
         {},
         Checks{false, true},
         Checks{true, false}},
        // A reissuance: the superseded certificate's date.
        {"tick 7",
         {{.name = "A, B", .text = {{"Txt(13)", "3-4-01"}}, .ticks = {7}}},
         {"A, B"},
         {{15, "3-4-01"}, {12, ""}},
         {},
         true,
         {},
         {},
         Checks{true, false},
         Checks{false, true}},
        {"tick 7 without a date",
         {ticked("A, B", {7})},
         {"A, B"},
         {{15, ""}},
         {},
         true,
         {{15, "Typed"}},
         {},
         {},
         Checks{false, true}},
        {"sex F", {ticked("A, B", {28})}, {"A, B"}, {{10, "F"}}},
        {"sex M and F", {ticked("A, B", {27, 28})}, {"A, B"}, {{10, "F"}}},
        {"sex not ticked", {named("A, B")}, {"A, B"}, {{10, "Typed"}}, {}, true, {{10, "Typed"}}},
        // The nationality: USA unless the application names one.
        {"nationality empty",
         {{.name = "A, B", .text2 = {{"BxTxt(3)", ""}}}},
         {"A, B"},
         {{11, "USA"}}},
        {"nationality one blank",
         {{.name = "A, B", .text2 = {{"BxTxt(3)", " "}}}},
         {"A, B"},
         {{11, "USA"}}},
        {"nationality without value", {named("A, B")}, {"A, B"}, {{11, "USA"}}},
        {"nationality two blanks",
         {{.name = "A, B", .text2 = {{"BxTxt(3)", "  "}}}},
         {"A, B"},
         {{11, "  "}}},
        {"nationality given",
         {{.name = "A, B", .text2 = {{"BxTxt(3)", "canada"}}}},
         {"A, B"},
         {{11, "CANADA"}}},
        // The examiner and the test details only when the office wants them.
        {"examiner without second part, no N number",
         {{.name = "A, B", .text2 = {{"Txt(130)", "Smith"}, {"Txt(126)", "Cfi"}}}},
         {"A, B"},
         {{17, "SMITH"}, {18, ""}, {19, ""}},
         {{0, ""}, {2, "N999"}, {3, "CFI"}, {4, ""}, {5, ""}, {8, "11-11-2026"}},
         true,
         kExaminerTyped,
         kDetailsTyped},
        {"examiner's second part alone",
         {{.name = "A, B", .text2 = {{"Txt(131)", "Jane"}}}},
         {"A, B"},
         {{17, ", JANE"}}},
        {"examiner's data not printed",
         {doe()},
         {"Doe, John A"},
         kExaminerTyped,
         kDetailsTyped,
         false,
         kExaminerTyped,
         kDetailsTyped},
    };
    // Every case is checked through the filling alone, and only the first goes through the window
    // too.
    for (const Case& c : cases)
        runCase(form8060_4(), c);
    runCaseInWindow(form8060_4(), cases.front());
}

TEST(DisapprovalImport, FillsTheNoticeFromTheApplication)
{
    // Box 4 is typed but not expected to change, while boxes 5 to 11 are typed and expected to be
    // emptied by the import.
    const Boxes marksTyped = {{5, "X"},  {6, "X"},  {7, "X"},  {8, "Piper"},
                              {9, "10"}, {10, "2"}, {11, "5"}, {4, "Hidden"}};
    // On the notice the ratings follow the kind in box 12 with shortened names such as SEL and
    // MEL. A missing kind leaves an empty first line, as in "no kind".
    const std::vector<Case> cases = {
        // The examiner section and the test details whatever ExaminePrint
        // says; the parts of the test and the times emptied.
        {"every box",
         {doe()},
         {"Doe, John A"},
         {{1, "JOHN A DOE"},
          {2, "12 MAIN ST"},
          {3, "SPRINGFIELD IL 62701"},
          {4, "Hidden"},
          {5, ""},
          {6, ""},
          {7, ""},
          {8, ""},
          {9, ""},
          {10, ""},
          {11, ""},
          {12, "PRIVATE PILOT\nINSTRUMENT AIRPLANE\nAIRPLANE SEL"},
          {13, ""},
          {14, "12-01-2026"},
          {15, "SMITH"},
          {16, "JANE"}},
         {{0, "CESSNA 172"},
          {2, "N12345"},
          {3, "PRIVATE PILOT"},
          {4, "12-01-2026"},
          {5, "1.5"},
          {6, "0.5"},
          {7, "2.0"},
          {8, "11-11-2026"}},
         false,
         marksTyped,
         kDetailsTyped},
        {"ratings 3, 6, 8 and 10",
         {ticked("A, B", {3, 6, 8, 10})},
         {"A, B"},
         {{12, "PRIVATE PILOT\nINSTRUMENT HELICOPTER\nAIRPLANE SEL\nROTORCRAFT HELICOPTER"}}},
        {"kind 5", {ticked("A, B", {5})}, {"A, B"}, {{12, "AIRLINE TRANSPORT\nPILOT"}}},
        {"no kind", {ticked("A, B", {9, 11})}, {"A, B"}, {{12, "\nAIRPLANE MEL\nGLIDER"}}},
        {"kinds 13 and 18, rating 19 without its text",
         {ticked("A, B", {13, 18, 19})},
         {"A, B"},
         {{12, "GROUND INSTRUCTOR\n"}}},
        {"rating 19",
         {{.name = "A, B", .text = {{"Txt(43)", "Airship"}}, .ticks = {2, 12, 19}}},
         {"A, B"},
         {{12, "RECREATIONAL PILOT\nLIGHTER-THAN-AIR\nAIRSHIP"}}},
        {"tick 7: the superseded date replaces the date of examination",
         {{.name = "A, B",
           .text = {{"Txt(13)", "3-4-01"}},
           .text2 = {{"Txt(129)", "12-01-2026"}},
           .ticks = {7}}},
         {"A, B"},
         {{14, "3-4-01"}},
         {{4, "12-01-2026"}}},
        {"tick 7 without a date",
         {{.name = "A, B", .text2 = {{"Txt(129)", "12-01-2026"}}, .ticks = {7}}},
         {"A, B"},
         {{14, ""}}},
        {"no N number",
         {{.name = "Madonna", .text2 = {{"Txt(130)", "Smith"}}}},
         {"Madonna"},
         {{1, "MADONNA"}, {15, "SMITH"}, {16, ""}},
         {{0, ""}, {2, "N999"}, {8, "11-11-2026"}},
         true,
         {},
         kDetailsTyped},
    };
    for (const Case& c : cases)
        runCase(form8060_5(), c);
    runCaseInWindow(form8060_5(), cases.front());
}

// The parameter is the form definition that each test runs on.
class ApplicationImportBoth : public ::testing::TestWithParam<const FormDefinition*> {};

TEST_P(ApplicationImportBoth, TheNameIsTurnedRoundAtTheFirstComma)
{
    // Worked examples: "Doe, John, Jr" splits at the first comma into "Doe" and "John, Jr", giving
    // "JOHN, JR DOE". "van Dyke ,  Anne  " gives the trimmed given name "Anne" and the surname
    // "van Dyke " with its trailing blank kept, giving "ANNE VAN DYKE ".
    const std::vector<std::pair<QString, QString>> names = {
        {"Doe, John A", "JOHN A DOE"},
        {"Doe,John", "JOHN DOE"},
        {"Madonna", "MADONNA"},
        {"Doe, John, Jr", "JOHN, JR DOE"},
        {"van Dyke ,  Anne  ", "ANNE VAN DYKE "}, // only the given names lose their blanks
    };
    for (const auto& [name, shown] : names)
        runCase(*GetParam(), {"name", {named(name)}, {name}, {{1, shown}}});
}

// A name removed in the Form 8710-1 program after the list was filled leaves
// the name box as it was; everything else is imported.
TEST_P(ApplicationImportBoth, ANameWithoutValueLeavesTheNameBox)
{
    Application app = doe();
    ImportWindow iw(*GetParam(), KestmoreFile({app}));
    iw.setBox(1, "Typed Name");
    // The name is set to Null through a second connection after the picker list was filled, so the
    // line can still be clicked.
    OtherConnection(iw.path()).execute("UPDATE AppText SET \"Txt(1)\" = NULL");
    iw.choose("Doe, John A");
    EXPECT_EQ(iw.box(1), "Typed Name");
    EXPECT_EQ(iw.box(2), "12 MAIN ST");
}

TEST(CertificateImport, ASecondApplicationOverwritesWhatItSetsAndLeavesTheRest)
{
    // Tick 7 makes the first a reissuance, so box 15 gets the date from Txt(13). The second
    // application has no tick 7 and leaves box 15 as the first set it.
    Application first = doe();
    first.ticks = {3, 6, 8, 7, 27};
    // Tick 9 alone is the second's only rating. Box 13 was emptied by the click, so it holds only
    // that line.
    Application second = {.name = "Roe, Jane", .ssn = "987", .ticks = {9}};
    runCaseInWindow(form8060_4(), {"second application",
                                   {first, second},
                                   {"Doe, John A", "Roe, Jane"},
                                   {{0, ""},
                                    {1, "JANE ROE"},
                                    {2, ""},
                                    {4, "987"},
                                    {10, "M"},             // not ticked: kept
                                    {11, "USA"},           // no nationality: the default
                                    {12, "PRIVATE PILOT"}, // no kind: kept
                                    {13, "AIRPLANE MULTIENGINE LAND\n"},
                                    {15, "03-04-2001"}, // not a reissuance: kept
                                    {17, ""}},
                                   {{0, ""}, {2, "N12345"}, {3, ""}}, // no N number: kept
                                   true,
                                   {},
                                   {},
                                   {},
                                   Checks{true, false}});
}

TEST(DisapprovalImport, ASecondApplicationStartsTheRatingsAgainOrAddsToThem)
{
    // A second application with a kind starts box 12 again. One without a kind adds its lines
    // after the first's: "PRIVATE PILOT\nINSTRUMENT" followed by "AIRPLANE MEL".
    const std::vector<Case> cases = {
        {"second with a kind",
         {ticked("Doe, John", {3, 6}), ticked("Roe, Jane", {4, 9})},
         {"Doe, John", "Roe, Jane"},
         {{1, "JANE ROE"}, {12, "COMMERCIAL PILOT\nAIRPLANE MEL"}}},
        {"second without a kind",
         {ticked("Doe, John", {3, 6}), ticked("Roe, Jane", {9})},
         {"Doe, John", "Roe, Jane"},
         {{12, "PRIVATE PILOT\nINSTRUMENT\nAIRPLANE MEL"}}},
    };
    for (const Case& c : cases)
        runCase(form8060_5(), c);
}

// An application without its row of AppText2 or AppChks reads those columns
// as empty and unticked, never from another applicant's row; rows are found
// by Index wherever they lie.
TEST_P(ApplicationImportBoth, AnApplicationWithoutItsOtherRowsImportsThemEmpty)
{
    const bool certificate = GetParam()->hasCertificateBox;
    Application full = doe();
    // The two Index values are far apart, so the other rows can only be matched by Index and not
    // by their position.
    full.index = 90210;
    Application bare = {.name = "Roe, Jane",
                        .text = {{"Txt(5)", "1 Oak st"}},
                        .hasText2Row = false,
                        .hasChecksRow = false,
                        .index = 3};
    // Chosen alone, the bare applicant gets only its address, the default nationality and empty
    // boxes, and never the full applicant's values.
    const Boxes alone =
        certificate
            ? Boxes{{2, "1 OAK ST"}, {10, ""}, {11, "USA"}, {12, ""}, {13, ""}, {17, ""}, {18, ""}}
            : Boxes{{2, "1 OAK ST"}, {12, ""}, {14, ""}, {15, ""}, {16, ""}};
    runCaseInWindow(*GetParam(), {"alone", {full, bare}, {"Roe, Jane"}, alone, {{0, ""}, {3, ""}}});

    // After the full applicant, the certificate keeps its kind in box 12 because the bare one has
    // no ticks. The notice keeps the full applicant's lines in box 12 for the same reason.
    const Boxes after =
        certificate ? Boxes{{1, "JANE ROE"}, {11, "USA"}, {12, "PRIVATE PILOT"}, // no kind: kept
                            {13, ""},        {17, ""},    {19, ""}}
                    : Boxes{{1, "JANE ROE"},
                            {12, "PRIVATE PILOT\nINSTRUMENT "
                                 "AIRPLANE\nAIRPLANE SEL"},
                            {15, ""}};
    runCaseInWindow(*GetParam(), {"after another",
                                  {full, bare},
                                  {"Doe, John A", "Roe, Jane"},
                                  after,
                                  {{0, ""}, {2, "N12345"}, {3, ""}, {5, ""}}});
}

// Everything is read before a box is written: a Form 8710-1 database without
// a table or column the import reads is told once for each choice, and the
// form stays as it was.
TEST_P(ApplicationImportBoth, AMissingTableOrColumnIsToldAndFillsNothing)
{
    const FormDefinition& form = *GetParam();
    const bool certificate = form.hasCertificateBox;
    struct Defect {
        const char* what;
        // An empty column removes the whole table rather than one column.
        std::vector<std::pair<QString, QString>> missing; // table, column (empty: the table)
        // Each part must appear in the message. An empty list means the import is expected to
        // succeed with no message.
        QStringList told;                                 // empty: nothing is missing
        bool examinePrint = true;
    };
    const std::vector<Defect> defects = {
        {"no AppChks", {{"AppChks", ""}}, {"AppChks"}},
        {"no AppText2", {{"AppText2", ""}}, {"AppText2"}},
        {"no Index", {{"AppText", "Index"}}, {"AppText", "Index"}},
        {"no examiner", {{"AppText2", "Txt(130)"}}, {"AppText2", "Txt(130)"}},
        {"two parts", {{"AppChks", ""}, {"AppText", "Txt(6)"}}, {"AppChks", "AppText", "Txt(6)"}},
        {"no sex", {{"AppChks", "Chk(27)"}}, certificate ? QStringList{"Chk(27)"} : QStringList{}},
        {"no designation, not printed", {{"AppText2", "Txt(132)"}}, {}, false},
        {"no AppChks2", {{"AppChks2", ""}}, {}},
    };
    for (const Defect& d : defects) {
        SCOPED_TRACE(d.what);
        KestmoreFile file({doe()});
        for (const auto& [table, column] : d.missing) {
            if (column.isEmpty())
                file.withoutTable(table);
            else
                file.withoutColumn(table, column);
        }
        // The boxes typed below should survive a failed import, all except box 13, which the click
        // empties.
        ImportWindow iw(form, file, d.examinePrint);
        iw.setBox(1, "Typed name");
        iw.setBox(12, "Typed kind");
        iw.setBox(13, "Typed ratings");
        setDetailsText(*iw.w, 0, "Piper");
        if (d.told.isEmpty()) {
            iw.choose("Doe, John A");
            EXPECT_TRUE(iw.f.messages.asked().empty());
            EXPECT_EQ(iw.box(1), "JOHN A DOE");
            continue;
        }
        // Two choices in the same window show that the message comes on each choice and not just
        // the first.
        for (int choice = 1; choice <= 2; ++choice) {
            // The expected message is queued before the choice, because the choice asks for it.
            iw.f.messages.expect({{}, form.caption, Buttons::Ok, Icon::Warning, Answer::Ok, false});
            iw.choose("Doe, John A");
            ASSERT_EQ(iw.f.messages.asked().size(), static_cast<size_t>(choice));
        }
        const QString told = iw.f.messages.asked().back().text;
        // The message names the database's path along with each missing part.
        EXPECT_TRUE(told.contains(iw.path())) << told.toStdString();
        for (const QString& part : d.told)
            EXPECT_TRUE(told.contains(part)) << told.toStdString();
        EXPECT_EQ(iw.box(1), "Typed name");
        EXPECT_EQ(iw.box(12), "Typed kind");
        EXPECT_EQ(iw.box(13), ""); // emptied by the click
        EXPECT_EQ(detailsText(*iw.w, 0), "Piper");
        EXPECT_TRUE(workflowOf(*iw.w).newFormFlag());
        // After a failed import the certificate still shows the picker and keeps its number box
        // hidden, unlike after a successful one.
        if (certificate) {
            EXPECT_FALSE(comboOf(*iw.w)->isHidden());
            EXPECT_FALSE(sheetOf(*iw.w).box(0).isVisible());
        }
    }
}

// The link switched off in the set-up dialog after the list was filled: the
// click fills the list anew from the stored forms and imports nothing.
TEST_P(ApplicationImportBoth, AClickAfterTheLinkWentOffImportsNothing)
{
    ImportWindow iw(*GetParam(), KestmoreFile({doe()}));
    // The link is switched off only after the list was filled, so the click happens on a list that
    // is no longer wanted.
    iw.f.folder.exec("Varnick.MDB", "UPDATE CompanyInfo SET Kestmore = 0");
    iw.choose("Doe, John A");
    EXPECT_EQ(iw.box(1), "");
    EXPECT_EQ(iw.box(2), "");
    // The list has been refilled from the stored forms, and in this new folder there are none.
    EXPECT_EQ(pickerOf(*iw.w).lineCount(), 0);
    EXPECT_TRUE(iw.f.messages.asked().empty());
}

// After an import the certificate shows its number instead of the picker;
// the notice keeps its picker.
TEST_P(ApplicationImportBoth, ThePickerGivesWayOnlyToTheCertificateNumber)
{
    ImportWindow iw(*GetParam(), KestmoreFile({doe()}));
    iw.choose("Doe, John A");
    const bool certificate = GetParam()->hasCertificateBox;
    // Only the certificate hides the picker, and the picker stays enabled on both forms.
    EXPECT_EQ(comboOf(*iw.w)->isHidden(), certificate);
    if (certificate) {
        EXPECT_TRUE(sheetOf(*iw.w).box(0).isVisible());
    }
    EXPECT_TRUE(comboOf(*iw.w)->isEnabled());
}

// Save after an import: the certificate keeps the details the import put
// into the panel; the notice fills four of them from the form. The form and
// its log row are stored.
TEST_P(ApplicationImportBoth, AnImportedFormIsSavedWithItsLogRow)
{
    const FormDefinition& form = *GetParam();
    const bool certificate = form.hasCertificateBox;
    ImportWindow iw(form, KestmoreFile({doe()}));
    iw.choose("Doe, John A");
    // The notice import empties these boxes, so they are typed again as the examiner would before
    // saving.
    if (!certificate) { // what the examiner adds to a notice
        iw.setBox(8, "Piper PA-28");
        iw.setBox(9, "10");
        iw.setBox(10, "2");
        iw.setBox(11, "5");
        iw.setBox(13, "Stalls");
    }
    runCommand(*iw.w, "Save");
    QWidget* panel = iw.w->findChild<QWidget*>("Panel3D3");
    // Save opens the details panel, and the button clicked below confirms it.
    ASSERT_TRUE(panel->isVisible());
    EXPECT_EQ(detailsText(*iw.w, 0), certificate ? "CESSNA 172" : "Piper PA-28");
    EXPECT_EQ(detailsText(*iw.w, 2), "N12345");
    // On the notice, detail 3 is filled from box 12 at save time, so it must equal whatever the
    // import put there.
    EXPECT_EQ(detailsText(*iw.w, 3), certificate ? "PRIVATE PILOT" : iw.box(12));
    EXPECT_EQ(detailsText(*iw.w, 5), "1.5");
    clickButton(*iw.w, "Command3D1_3");
    EXPECT_TRUE(iw.f.messages.asked().empty());
    // Confirming the panel stores the form without any message, and the form is no longer new.
    EXPECT_FALSE(workflowOf(*iw.w).newFormFlag());

    const auto stored = iw.f.folder.query(
        form.formsDatabase, "SELECT AppName, AppAddress, Issued, Examiner FROM Certificates");
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0][0].toString(), "JOHN A DOE");
    EXPECT_EQ(stored[0][1].toString(), "12 MAIN ST");
    // The certificate is issued today, the fixture's 2026-12-12. The notice takes the date of
    // examination from Txt(129).
    EXPECT_EQ(stored[0][2].toString(), certificate ? "12-12-2026" : "12-01-2026");
    EXPECT_EQ(stored[0][3].toString(), certificate ? "SMITH, JANE" : "SMITH");
    if (certificate) {
        // The stored ratings use CR LF line breaks. Original and Reissue join to "10", the ticked
        // original and unticked reissue of doe().
        EXPECT_EQ(iw.f.folder
                      .scalar(form.formsDatabase,
                              "SELECT AppRatings || '|' || \"Txt(1)\" || '|' || Original || "
                              "Reissue FROM Certificates")
                      .toString(),
                  "INSTRUMENT AIRPLANE\r\nAIRPLANE SINGLE-ENGINE LAND\r\n|2468013|10");
    }

    const auto log = iw.f.folder.query(
        "8060Sum.MDB", "SELECT Examiner, ExamDate, AppName, AirType, AirNumber, ExamKind, Result, "
                       "OralHrs, SimHrs, FltHrs, Designation FROM Activity");
    ASSERT_EQ(log.size(), 1u);
    const auto& row = log[0];
    EXPECT_EQ(row[0].toString(), certificate ? "SMITH, JANE" : "SMITH");
    // The log keeps dates as year-month-day, while the form shows month-day-year.
    EXPECT_EQ(row[1].toString(), certificate ? "2026-12-12" : "2026-12-01");
    EXPECT_EQ(row[2].toString(), "JOHN A DOE");
    EXPECT_EQ(row[3].toString(), certificate ? "CESSNA 172" : "Piper PA-28");
    EXPECT_EQ(row[4].toString(), "N12345");
    // The line breaks as the log keeps them.
    EXPECT_EQ(row[5].toString().replace("\r\n", "\n"),
              certificate ? "PRIVATE PILOT" : "PRIVATE PILOT\nINSTRUMENT AIRPLANE\nAIRPLANE SEL");
    EXPECT_EQ(row[6].toString(), certificate ? "Y" : "N");
    EXPECT_DOUBLE_EQ(row[7].toDouble(), 1.5);
    EXPECT_DOUBLE_EQ(row[8].toDouble(), 0.5);
    EXPECT_DOUBLE_EQ(row[9].toDouble(), 2.0);
    // The Designation column differs by form: DE123 on the certificate, JANE on the notice.
    EXPECT_EQ(row[10].toString(), certificate ? "DE123" : "JANE");
}

// Every entry box, details box and check box of the window, by its name.
std::vector<std::pair<QString, QString>> filledBoxes(const QObject& w)
{
    // The test below pairs the two windows' lists by position, so it relies on both windows
    // listing their widgets in the same order. Widgets without an object name are skipped.
    std::vector<std::pair<QString, QString>> boxes;
    for (const QLineEdit* line : w.findChildren<QLineEdit*>())
        if (!line->objectName().isEmpty())
            boxes.emplace_back(line->objectName(), line->text());
    for (const QPlainTextEdit* text : w.findChildren<QPlainTextEdit*>())
        if (!text->objectName().isEmpty())
            boxes.emplace_back(text->objectName(), text->toPlainText());
    for (const QCheckBox* check : w.findChildren<QCheckBox*>())
        if (!check->objectName().isEmpty())
            boxes.emplace_back(check->objectName(), check->isChecked() ? "ticked" : "not ticked");
    return boxes;
}

// The companion's own Kestmore.MDB is an Access file. Each of its applicants
// fills every box as the same file in this program's format does, and as
// the application holds it: Nulls, empty texts and one blank, ticks other
// than 1, an application without its AppText2 row, Index gaps and AppChks
// stored in another order.
TEST_P(ApplicationImportBoth, TheAccessKestmoreFillsTheBoxesAsTheSameFileInOurFormat)
{
    const bool certificate = GetParam()->hasCertificateBox;
    struct Applicant {
        QString line;
        Boxes onCertificate;
        Boxes onNotice;
        // Only the certificate's check boxes are compared. Most applicants expect the original
        // ticked and the reissue unticked.
        Checks checks = {true, false};
    };
    const std::vector<Applicant> applicants = {
        {"DOE, JOHN Q",
         {{0, "123456789"},
          {1, "JOHN Q DOE"},
          {2, "1420 N OLIVER ST"},
          {3, "WICHITA, KS 67208"},
          {4, ""}, // the certificate number's digits
          {5, "04/12/1961"},
          {10, "M"},
          {11, "USA"},
          {12, "PRIVATE PILOT"},
          {13, "AIRPLANE SINGLE-ENGINE LAND\n"},
          {17, "MARTIN R HALVERSEN"},
          {18, "CE07-1193"},
          {19, "06-30-1999"}},
         {{1, "JOHN Q DOE"},
          {12, "PRIVATE PILOT\nAIRPLANE SEL"},
          {14, "05-14-1998"},
          {15, "MARTIN R HALVERSEN"},
          {16, ""}}},
        {"adams, ann",
         {{0, "2417783"},
          {1, "ANN ADAMS"},
          {2, "88 CEDAR LN"},
          {4, "987654321"},
          {10, "F"},
          {11, "USA"}, // one blank
          {12, "FLIGHT INSTRUCTOR"},
          {13, "INSTRUMENT AIRPLANE\nAIRPLANE SINGLE-ENGINE LAND\n"}, // -1 and 2 no ticks
          {17, "LINDA K OSTROWSKI, OKC FSDO"}},
         {{12, "FLIGHT INSTRUCTOR\nINSTRUMENT AIRPLANE\nAIRPLANE SEL"},
          {14, "06-02-1998"},
          {16, "OKC FSDO"}}},
        {"SMITHERS-JONES", // no AppText2 row
         {{1, "SMITHERS-JONES"},
          {4, ""},
          {5, "1/5/1979"},
          {10, "M"},
          {11, "USA"},
          {12, "RECREATIONAL PILOT"},
          {13, "GLIDER\n"},
          {17, ""},
          {18, ""},
          {19, ""}},
         {{12, "RECREATIONAL PILOT\nGLIDER"}, {14, ""}, {15, ""}}},
        {"GARCIA, MARIA, ELENA",
         {{0, ""},
          {1, "MARIA, ELENA GARCIA"},
          {4, "955-12-3434"},
          {10, "F"},
          {11, "MEXICO"},
          {12, "COMMERCIAL PILOT"},
          {13, "INSTRUMENT HELICOPTER\nAIRPLANE SINGLE-ENGINE LAND\nROTORCRAFT HELICOPTER\n"},
          {15, "11-02-1995"}},
         {{12, "COMMERCIAL PILOT\nINSTRUMENT HELICOPTER\nAIRPLANE SEL\nROTORCRAFT HELICOPTER"},
          {14, "11-02-1995"}},
         {false, true}},
        {"O\"BRIEN [JR], SEAN P",
         {{0, "1829345"},
          {1, "SEAN P O\"BRIEN [JR]"},
          {11, "IRELAND"},
          {12, "AIRLINE TRANSPORT PILOT"},
          {13, "AIRPLANE MULTIENGINE LAND\nAIRPLANE MULTIENGINE SEA\n"},
          {17, "MARTIN R HALVERSEN, ICT FSDO"}},
         {{12, "AIRLINE TRANSPORT\nPILOT\nAIRPLANE MEL\nAIRPLANE MULTIENGINE SEA"},
          {16, "ICT FSDO"}}},
        {"VANDERHOOVEN-BRADSHAW, CHRISTOPH",
         {{1, "CHRISTOPH VANDERHOOVEN-BRADSHAW"},
          {10, ""}, // sex not given
          {12, "PRIVATE PILOT"},
          {13, "LIGHTER-THAN-AIR\n"}},
         {{12, "PRIVATE PILOT\nLIGHTER-THAN-AIR"}}},
        {"WILLOUGHBY-KASTNER, ELIZABETH A", // empty texts, not Nulls
         {{0, ""},
          {1, "ELIZABETH A WILLOUGHBY-KASTNER"},
          {4, ""},
          {5, ""},
          {10, "F"},
          {11, "USA"},
          {12, "GROUND INSTRUCTOR"},
          {13, "INSTRUMENT\n"},
          {17, ", "}, // an empty Txt(131) is a value, unlike Null
          {18, ""},
          {19, ""}},
         {{12, "GROUND INSTRUCTOR\nINSTRUMENT"}, {14, "10-10-2001"}, {15, ""}, {16, ""}}},
    };
    for (const Applicant& a : applicants) {
        SCOPED_TRACE(a.line.toStdString());
        // Each applicant gets two new windows, each with its own directory and fixture, so no
        // choice affects another.
        ImportWindow access(*GetParam(), writeKestmoreSample);
        ImportWindow own(*GetParam(), writeKestmoreSampleInOwnFormat);
        ASSERT_EQ(pickerOf(*access.w).lineCount(), 7); // Index 6 has no name
        access.choose(a.line);
        own.choose(a.line);
        const auto accessBoxes = filledBoxes(*access.w);
        const auto ownBoxes = filledBoxes(*own.w);
        // The sizes must match before the loop below indexes both lists by the same position.
        ASSERT_EQ(accessBoxes.size(), ownBoxes.size());
        for (size_t i = 0; i < accessBoxes.size(); ++i)
            EXPECT_EQ(accessBoxes[i], ownBoxes[i])
                << accessBoxes[i].first.toStdString() << ": " << accessBoxes[i].second.toStdString()
                << " / " << ownBoxes[i].second.toStdString();
        // The fixed values check what both files gave, since the two windows could agree and still
        // both be wrong.
        for (const auto& [box, text] : certificate ? a.onCertificate : a.onNotice)
            EXPECT_EQ(access.box(box).toStdString(), text.toStdString()) << "box " << box;
        if (certificate) {
            EXPECT_EQ(access.checks(), a.checks);
        }
        // Neither file may cause a message box, not even for the missing AppText2 row.
        EXPECT_TRUE(access.f.messages.asked().empty());
        EXPECT_TRUE(own.f.messages.asked().empty());
    }
}

// The examiner and the test details of an Access application go into the
// details panel as from a file of our format, with the hours as typed.
TEST(CertificateImport, TheAccessKestmoreFillsTheTestDetails)
{
    ImportWindow access(form8060_4(), writeKestmoreSample);
    access.choose("DOE, JOHN Q");
    // The hours are kept as typed, so detail 6 is "0" and not "0.0".
    const Boxes expected = {{0, "CESSNA 172N"}, {2, "N734KD"}, {3, "PRIVATE PILOT"},
                            {4, "05-14-1998"},  {5, "1.5"},    {6, "0"},
                            {7, "1.3"}};
    for (const auto& [box, text] : expected)
        EXPECT_EQ(detailsText(*access.w, box).toStdString(), text.toStdString()) << "Text3 " << box;
}

FORMDESK_FOR_BOTH_FORMS(ApplicationImportBoth);

} // namespace
} // namespace formdesk::test
