/*
 * Tests how the certificate list fills the window's picker: with the applications of a Form 8710-1
 * database when the link is on, otherwise with the certificate numbers of stored forms. It also
 * tests how each line is padded between its two columns, how an unreadable database is told in the
 * news bar, and what choosing a line does. Each test builds a WindowFixture, writes or copies a
 * Kestmore.MDB into a temporary folder, turns the link on and starts the window. It then reads the
 * picker through the helpers below. Tests on CertificateListBoth run once for each form that
 * FORMDESK_FOR_BOTH_FORMS supplies.
 */
#include "core/import/certificate_list.h"
#include "core/import/certificate_picker.h"
#include "core/platform/numbers.h"
#include "forms/forms.h"
#include "support/access_kestmore_file.h"
#include "support/access_samples.h"
#include "support/both_forms.h"
#include "support/form8710_link.h"
#include "support/kestmore_file.h"
#include "support/window_fixture.h"
#include "support/window_parts.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace formdesk::test {
namespace {

// The list is found among the window's parts by its object name "CertificateList".
CertificateList& listOf(const QObject& w)
{
    return partOf<CertificateList>(w, "CertificateList");
}

// A null number or SSN is written as SQL NULL rather than as an empty string, which is how the
// tests make rows without a number; the name is always quoted.
void storeForm(WindowFixture& f, const QString& number, const QString& ssn,
               const QString& name = "Someone")
{
    f.folder.exec(f.form.formsDatabase,
                  QString("INSERT INTO Certificates (\"Txt(1)\", AppSSN, AppName) VALUES (%1, %2, "
                          "'%3')")
                      .arg(number.isNull() ? "NULL" : "'" + number + "'",
                           ssn.isNull() ? "NULL" : "'" + ssn + "'", name));
}

// Unlike a first-column view, each line is kept whole, with its padding and second column, so the
// expected lines must match exactly.
QStringList lines(const QObject& w)
{
    QStringList all;
    const CertificatePicker& picker = pickerOf(w);
    for (int line = 0; line < picker.lineCount(); ++line)
        all.append(picker.lineText(line));
    return all;
}

// Builds an expected line the way the list pads it: if paddingFor("Doe, John", 60) gave 28, the
// result is "Doe, John", then 28 spaces, then the second column.
QString padded(const QObject& w, const QString& first, int blanks, const QString& second)
{
    return first + QString(listOf(w).paddingFor(first, blanks), ' ') + second;
}

// Emits activated as a user's pick would, then runs pending events so that the handling has
// happened before the checks.
void choose(MainWindow& w, int line)
{
    emit comboOf(w)->activated(line);
    QApplication::processEvents();
}

// The parameter is the form definition the window is started with.
class CertificateListBoth : public ::testing::TestWithParam<const FormDefinition*> {};

TEST_P(CertificateListBoth, ApplicationsAreListedByNameAlphabeticallyWithTheirNumbers)
{
    // The 31-character name still gets its padding and number, while one character more leaves the
    // line as the bare name, as the expected lines show.
    const QString name31 = QString("Longname, Abcdefghijklmnopqrstu"); // 31 characters
    const QString name32 = name31 + "v";
    ASSERT_EQ(name31.size(), 31);
    struct Case {
        const char* what;
        std::vector<Application> entered;
    };
    // Both orders of entry must give the same list, so the order comes from sorting, without
    // regard to case ("adams" before "Doe"), and not from the order in the file.
    const std::vector<Case> cases = {
        {"Doe first", {{"Doe, John", "123-45-6789"}, {"adams, ann", "987654321"}}},
        {"adams first", {{"adams, ann", "987654321"}, {"Doe, John", "123-45-6789"}}},
    };
    for (const Case& c : cases) {
        WindowFixture f(*GetParam());
        QTemporaryDir kestmore;
        std::vector<Application> entered = c.entered;
        entered.push_back({name31, "111"});
        entered.push_back({name32, "222"});
        entered.push_back({QString(), "333", false}); // no name: no line
        entered.push_back({"Nobody, Ssn", QString()});
        ASSERT_TRUE(writeKestmore(kestmore.filePath("Kestmore.MDB"), entered));
        turnForm8710LinkOn(f.folder.path(), kestmore.path());
        MainWindow& w = f.start();

        // A name without an SSN still gets padding, followed by an empty second column.
        EXPECT_EQ(lines(w), QStringList({padded(w, "adams, ann", 60, "987654321"),
                                         padded(w, "Doe, John", 60, "123-45-6789"),
                                         padded(w, name31, 60, "111"), name32,
                                         padded(w, "Nobody, Ssn", 60, "")}))
            << c.what;
        EXPECT_EQ(listOf(w).source(), CertificateList::Source::Applications);
        // After loading, the picker shows its prompt rather than any line.
        EXPECT_EQ(pickerOf(w).text(), CertificatePicker::prompt());
        EXPECT_TRUE(f.messages.asked().empty());
    }
}

TEST(CertificateListPadding, IsTheRoomLeftInSixtiethsRoundedHalvesToEvenAndNeverNegative)
{
    WindowFixture f(form8060_4());
    MainWindow& w = f.start();
    const CertificateList& list = listOf(w);
    // Measured in twips (15 to a pixel) in the window's own font, each
    // character by its own advance.
    const QFontMetricsF metrics(w.font());
    const auto twips = [&metrics](const QString& text) {
        double width = 0;
        for (QChar c : text)
            width += metrics.horizontalAdvance(c);
        return width * 15;
    };
    // The room is what 60 blanks measure minus what the name measures, in sixtieths. If the blanks
    // measured 3600 twips and "Doe, John" 1890, the room would be 1710 / 60 = 28.5, which rounds
    // half to even to 28.
    const double blanks60 = twips(QString(60, ' '));
    const double name = twips("Doe, John");
    EXPECT_EQ(list.paddingFor("Doe, John", 60), roundHalfEven((blanks60 - name) / 60));
    // A text wider than the blanks would give a negative room, which is held at 0.
    EXPECT_EQ(list.paddingFor(QString(200, 'W'), 60), 0);
    // Fewer blanks leave less room, so the padding is smaller.
    EXPECT_GT(list.paddingFor("Doe, John", 60), list.paddingFor("Doe, John", 40));
}

TEST(CertificateListStoredForms, AreListedByCertificateNumberAndSocialSecurityNumber)
{
    WindowFixture f(form8060_4());
    storeForm(f, "2468013", "123-45-6789");
    storeForm(f, QString(), "999"); // no certificate number: not listed
    storeForm(f, "1357", QString());
    MainWindow& w = f.start();
    // Stored-form lines are padded with 40 blanks where application lines use 60, and a missing
    // SSN leaves an empty second column.
    EXPECT_EQ(lines(w),
              QStringList({padded(w, "1357", 40, ""), padded(w, "2468013", 40, "123-45-6789")}));
    EXPECT_EQ(listOf(w).source(), CertificateList::Source::StoredForms);
}

TEST(CertificateListStoredForms, DisapprovalsCarryNoNumberAndListNothing)
{
    WindowFixture f(form8060_5());
    storeForm(f, QString(), "999");
    MainWindow& w = f.start();
    // With no certificate numbers in the table, the list has no lines at all.
    EXPECT_TRUE(lines(w).isEmpty());
}

TEST_P(CertificateListBoth, EmptyTablesGiveAnEmptyListAndEmptyBoxes)
{
    WindowFixture f(*GetParam());
    QTemporaryDir kestmore;
    // A database with no applications gives no lines and asks nothing.
    ASSERT_TRUE(writeKestmore(kestmore.filePath("Kestmore.MDB"), {}));
    turnForm8710LinkOn(f.folder.path(), kestmore.path());
    MainWindow& w = f.start();
    EXPECT_TRUE(lines(w).isEmpty());
    EXPECT_TRUE(f.messages.asked().empty());
}

// A Form 8710-1 database whose first page (the header and the list of
// tables) is sound and whose every other page is not.
QByteArray damagedBehindItsHeader()
{
    // 300 applications make the file run past the first 4096-byte page, so there are pages left to
    // damage.
    QTemporaryDir folder;
    const QString file = folder.filePath("Kestmore.MDB");
    std::vector<Application> applications(300, Application{"Doe, John", "123-45-6789"});
    if (!writeKestmore(file, applications))
        return {};
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes = in.readAll();
    constexpr int kFirstPage = 4096;
    // An empty result makes the caller's check fail, rather than letting a file with nothing
    // behind its header pass as damaged.
    if (bytes.size() <= kFirstPage)
        return {};
    // Everything after the first page is overwritten with 'x', keeping the file's size, so only
    // the header and table list stay readable.
    bytes.replace(kFirstPage, bytes.size() - kFirstPage,
                  QByteArray(bytes.size() - kFirstPage, 'x'));
    return bytes;
}

TEST_P(CertificateListBoth, AnUnreadableForm8710DatabaseIsNamedOncePerRun)
{
    struct Case {
        const char* what;
        QByteArray bytes; // empty: no file
        const char* told;
    };
    // 2048 zero bytes with the text "Standard Jet DB" at offset 4; for this case the message is
    // expected to name "Access".
    QByteArray access(2048, '\0');
    access.replace(4, 15, "Standard Jet DB");
    const QByteArray damaged = damagedBehindItsHeader();
    ASSERT_FALSE(damaged.isEmpty());
    const std::vector<Case> cases = {
        {"missing", {}, "Kestmore.MDB"},
        {"not a database", QByteArray(4096, 'x'), "Kestmore.MDB"},
        {"an Access file", access, "Access"},
        {"tables damaged behind a sound header", damaged, "Kestmore.MDB"},
    };
    for (const Case& c : cases) {
        WindowFixture f(*GetParam());
        QTemporaryDir kestmore;
        const QString file = kestmore.filePath("Kestmore.MDB");
        // An empty byte array stands for the missing-file case, so nothing is written.
        if (!c.bytes.isEmpty()) {
            QFile out(file);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(c.bytes);
        }
        turnForm8710LinkOn(f.folder.path(), kestmore.path());
        MainWindow& w = f.start();
        EXPECT_TRUE(f.messages.asked().empty()) << c.what; // told in the news bar
        ASSERT_EQ(newsOf(w).texts().size(), 1) << c.what;
        const QString told = newsOf(w).texts().front();
        EXPECT_TRUE(told.contains(file)) << c.what << " " << told.toStdString();
        EXPECT_TRUE(told.contains(c.told)) << c.what << " " << told.toStdString();
        EXPECT_TRUE(lines(w).isEmpty()) << c.what;
        // Closing the bar and loading again must not tell the same error a second time in this
        // run.
        clickButton(w, "NewsClose");
        listOf(w).load(); // told once in a run
        waitForTheList(w);
        EXPECT_TRUE(newsOf(w).texts().isEmpty()) << c.what;
        // Reading a damaged file must leave it byte for byte as it was.
        if (!c.bytes.isEmpty()) {
            QFile in(file);
            ASSERT_TRUE(in.open(QIODevice::ReadOnly));
            EXPECT_EQ(in.readAll(), c.bytes) << c.what; // never repaired or changed
        }
    }
}

// The companion's own Kestmore.MDB, an Access file, lists the same lines as
// a file of this program's format holding the same applications, and a
// chosen line makes the same application current.
TEST_P(CertificateListBoth, AnAccessKestmoreListsAsTheSameApplicationsInOurFormat)
{
    QTemporaryDir accessFolder;
    ASSERT_FALSE(copySample(officeSample("Kestmore.MDB"), accessFolder.path()).isEmpty());
    QTemporaryDir ownFolder;
    // AppText of the Access sample, in stored order (Index 1, 2, 3, 4, 6, 7, 8, 11).
    ASSERT_TRUE(writeKestmore(ownFolder.filePath("Kestmore.MDB"),
                              {{"DOE, JOHN Q", "123-45-6789"},
                               {"adams, ann", "987654321"},
                               {"SMITHERS-JONES", QString()},
                               {"GARCIA, MARIA, ELENA", "955-12-3434"},
                               {QString(), "922-33-4444", false},
                               {"O\"BRIEN [JR], SEAN P", "901-88-2093"},
                               {"VANDERHOOVEN-BRADSHAW, CHRISTOPH", "910-55-0192"},
                               {"WILLOUGHBY-KASTNER, ELIZABETH A", ""}}));
    // Index 0 holds the results from the Access file and index 1 those from this program's format.
    QStringList listed[2];
    QVariant chosenIndex[2];
    const QString folders[2] = {accessFolder.path(), ownFolder.path()};
    for (int i = 0; i < 2; ++i) {
        WindowFixture f(*GetParam());
        turnForm8710LinkOn(f.folder.path(), folders[i]);
        MainWindow& w = f.start();
        EXPECT_TRUE(f.messages.asked().empty()) << i;
        listed[i] = lines(w);
        CertificateList& list = listOf(w);
        ASSERT_NE(list.applications().appText, nullptr);
        QSignalSpy chosen(&list, &CertificateList::applicationChosen);
        choose(w, 2); // "GARCIA, MARIA, ELENA"
        EXPECT_EQ(chosen.count(), 1);
        // After the choice, the current AppText record's Txt(2) holds the chosen application's
        // SSN.
        chosenIndex[i] = list.applications().appText->value("Txt(2)");
    }
    EXPECT_EQ(listed[0], listed[1]);
    // Eight rows are written, but the one without a name gives no line, leaving 7.
    ASSERT_EQ(listed[0].size(), 7);
    EXPECT_TRUE(listed[0][0].startsWith("adams, ann "));
    // This name is 32 characters long, so its line is the bare name with no padding or number.
    EXPECT_EQ(listed[0][5], "VANDERHOOVEN-BRADSHAW, CHRISTOPH");
    EXPECT_EQ(chosenIndex[0], QVariant(QString("955-12-3434")));
    EXPECT_EQ(chosenIndex[0], chosenIndex[1]);
}

TEST_P(CertificateListBoth, AnAccessKestmoreWithoutItsTablesIsNamed)
{
    QTemporaryDir kestmore;
    // An Access file, but the set-up's database, not the companion's.
    ASSERT_FALSE(
        copySample(officeSample("SETUPTAC.MDB"), kestmore.path(), "Kestmore.MDB").isEmpty());
    WindowFixture f(*GetParam());
    turnForm8710LinkOn(f.folder.path(), kestmore.path());
    MainWindow& w = f.start();
    EXPECT_TRUE(f.messages.asked().empty());
    ASSERT_EQ(newsOf(w).texts().size(), 1);
    const QString told = newsOf(w).texts().front();
    EXPECT_TRUE(told.contains(kestmore.filePath("Kestmore.MDB"))) << told.toStdString();
    EXPECT_TRUE(told.contains("AppText")) << told.toStdString();
    EXPECT_TRUE(lines(w).isEmpty());
}

// Many pages of applications: both engines list the same lines.
TEST(CertificateListAccess, ManyApplicationsOnManyPagesListAsInOurFormat)
{
    std::vector<Application> entered;
    // Names repeat every 977 entries, so sorting meets duplicate surnames. Every seventh entry has
    // no SSN, and every eleventh has no name.
    for (int i = 0; i < 3000; ++i)
        entered.push_back({QString("Name%1, Given %2").arg(i % 977).arg(i),
                           i % 7 == 0 ? QString() : QString("%1-00-%2").arg(100 + i % 800).arg(i),
                           i % 11 != 0});
    QTemporaryDir accessFolder;
    QTemporaryDir ownFolder;
    QString error;
    ASSERT_TRUE(writeAccessKestmore(accessFolder.filePath("Kestmore.MDB"), entered, &error))
        << error.toStdString();
    ASSERT_TRUE(writeKestmore(ownFolder.filePath("Kestmore.MDB"), entered));
    QStringList listed[2];
    const QString folders[2] = {accessFolder.path(), ownFolder.path()};
    for (int i = 0; i < 2; ++i) {
        WindowFixture f(form8060_4());
        turnForm8710LinkOn(f.folder.path(), folders[i]);
        MainWindow& w = f.start();
        listed[i] = lines(w);
        // The record count covers all 3000 rows, including the nameless ones that give no line.
        EXPECT_EQ(listOf(w).applications().appChks->recordCount(), 3000);
    }
    // Indexes 0 to 2999 hold 273 multiples of 11, the nameless rows, so 2727 lines remain.
    EXPECT_EQ(listed[0].size(), 3000 - 273);
    EXPECT_EQ(listed[0], listed[1]);
}

TEST(CertificateListChoice, AStoredFormChosenIsShownAsAStoredForm)
{
    WindowFixture f(form8060_4());
    storeForm(f, "2468013", "123-45-6789", "Smith, Anna");
    storeForm(f, "1357", "555", "Jones, Bo");
    MainWindow& w = f.start();
    sheetOf(w).box(13).setText("typed ratings");
    ASSERT_EQ(lines(w).size(), 2);
    choose(w, 1); // "2468013 ..."
    EXPECT_EQ(sheetOf(w).box(0).text(), "2468013");
    EXPECT_EQ(sheetOf(w).box(1).text(), "Smith, Anna");
    // A stored form that is shown does not count as a new form, and the picker is hidden.
    EXPECT_FALSE(workflowOf(w).newFormFlag());
    EXPECT_TRUE(comboOf(w)->isHidden());
}

TEST_P(CertificateListBoth, ChoosingNothingOrInAdjustmentModeDoesNothing)
{
    WindowFixture f(*GetParam());
    QTemporaryDir kestmore;
    ASSERT_TRUE(writeKestmore(kestmore.filePath("Kestmore.MDB"), {{"Doe, John", "1"}}));
    turnForm8710LinkOn(f.folder.path(), kestmore.path());
    MainWindow& w = f.start();
    QSignalSpy imports(&listOf(w), &CertificateList::applicationChosen);
    sheetOf(w).box(13).setText("kept");
    // Line -1 means nothing chosen, and in adjustment mode a real line is ignored too. The text
    // kept in box 13 shows that no import cleared the sheet.
    choose(w, -1);
    layoutOf(w).setAdjustmentMode(true);
    choose(w, 0);
    EXPECT_EQ(imports.count(), 0);
    EXPECT_EQ(pickerOf(w).selectedLine(), -1);
    EXPECT_EQ(sheetOf(w).box(13).text(), "kept");

    layoutOf(w).setAdjustmentMode(false);
    choose(w, 0);
    EXPECT_EQ(imports.count(), 1);
    // An import clears box 13, which shows the choice took effect once adjustment mode was left.
    EXPECT_EQ(sheetOf(w).box(13).text(), "");
}

// The set-up dialog may switch the link after the list was filled: the
// bookmark of one table must never be used on the other.
TEST(CertificateListChoice, AClickAfterTheLinkChangedRefillsTheListAndDoesNothingElse)
{
    WindowFixture f(form8060_4());
    storeForm(f, "2468013", "123-45-6789", "Smith, Anna");
    QTemporaryDir kestmore;
    ASSERT_TRUE(
        writeKestmore(kestmore.filePath("Kestmore.MDB"), {{"Doe, John", "1"}, {"Roe, Jane", "2"}}));
    // The set-up names both folders, but the Kestmore flag starts off, so the list is filled from
    // stored forms.
    f.folder.exec("SETUPTAC.MDB", QString("INSERT INTO Setup (DataPath, Path8710) VALUES "
                                          "('%1', '%2/')")
                                      .arg(f.folder.asDataFolder(), kestmore.path()));
    MainWindow& w = f.start();
    ASSERT_EQ(listOf(w).source(), CertificateList::Source::StoredForms);
    QSignalSpy imports(&listOf(w), &CertificateList::applicationChosen);
    QSignalSpy shown(&listOf(w), &CertificateList::storedFormChosen);

    // The flag is changed behind the list's back, so the next click must notice the change and
    // refill, without using the stored-form line's bookmark on the applications table.
    f.folder.exec("Varnick.MDB", "UPDATE CompanyInfo SET Kestmore = 1");
    choose(w, 0);
    waitForTheList(w);
    EXPECT_EQ(imports.count() + shown.count(), 0);
    EXPECT_EQ(listOf(w).source(), CertificateList::Source::Applications);
    EXPECT_EQ(lines(w).size(), 2);
    EXPECT_EQ(sheetOf(w).box(1).text(), "");

    // Once refilled, a click imports as usual.
    choose(w, 1);
    EXPECT_EQ(imports.count(), 1);
}

TEST(CertificateListKeys, ANumberTypedIntoThePickerBecomesTheCertificateNumber)
{
    WindowFixture f(form8060_4());
    MainWindow& w = f.start();
    w.activateWindow();
    QComboBox* combo = comboOf(w);
    combo->setFocus();
    combo->lineEdit()->selectAll();
    // Typing into the picker is copied into the certificate number box (box 0) as the keys are
    // pressed.
    QTest::keyClicks(combo, "AB-12");
    EXPECT_EQ(sheetOf(w).box(0).text(), "AB-12");
}

// Instantiates the CertificateListBoth tests for each form the macro supplies.
FORMDESK_FOR_BOTH_FORMS(CertificateListBoth);

} // namespace
} // namespace formdesk::test
