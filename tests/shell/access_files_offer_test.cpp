#include "core/db/database.h"
#include "core/platform/lock_file.h"
#include "core/platform/units.h"
#include "core/printing/recording_surface.h"
#include "core/setup/data_file_conversion.h"
#include "core/sheet/entry_box.h"
#include "core/sheet/sheet.h"
#include "forms/forms.h"
#include "printing/printed_form.h"
#include "support/access_samples.h"
#include "support/sqlite_fixture.h"
#include "support/window_commands.h"
#include "support/window_fixture.h"
#include "support/window_parts.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace formdesk::test {
namespace {

// The program folder holds an old office's five data files, as Access files.
void layOutOldOffice(WindowFixture& f)
{
    for (const QString& name : oldDataFileNames())
        ASSERT_FALSE(copySample(officeSample(name), f.folder.path(), name).isEmpty())
            << name.toStdString();
}

// The offer of `name`; with `accessLockFile`, one that lies beside it.
ExpectedMessage offerOf(const WindowFixture& f, const QString& name, Answer answer,
                        const QString& accessLockFile = {})
{
    const QString inUse =
        accessLockFile.isEmpty()
            ? QString()
            : QStringLiteral("Beside it lies %1, the lock file Microsoft Access keeps while a "
                             "program uses the database: an older program may still be using "
                             "it, on this computer or another one, or one ended once without "
                             "closing it. Changes made in the old file after the conversion "
                             "would not be in the new one. Close the older programs on every "
                             "computer before you answer Yes.\n\n")
                  .arg(accessLockFile);
    return {QStringLiteral("%1 is a Microsoft Access database file of the older programs.\n\n")
                    .arg(f.folder.file(name)) +
                inUse +
                QStringLiteral("Convert it now to this program's format? Every table and row is "
                               "copied into a new %1; the old file is kept unchanged beside it as "
                               "%1.access-<date>-<time>.\n\n"
                               "If you answer No, the program goes on without this file and asks "
                               "again at the next start.")
                    .arg(name),
            f.form.caption, Buttons::YesNo,
            accessLockFile.isEmpty() ? Icon::Question : Icon::Warning, answer};
}

ExpectedMessage anyMessage(const WindowFixture& f, Icon icon)
{
    return {{}, f.form.caption, Buttons::Ok, icon, Answer::Ok, false};
}

QStringList keptCopies(const WindowFixture& f)
{
    return QDir(f.folder.path()).entryList({"*.access-*"}, QDir::Files, QDir::Name);
}

// Starts the certificate program on a program folder of an old office's five
// Access files, each converted on its offer. The report is told; the Form
// 8710-1 database the old set-up names, missing here, is told in the news
// bar once the list has been read behind the window.
MainWindow& startOnConvertedOffice(WindowFixture& f)
{
    layOutOldOffice(f);
    for (const QString& name : oldDataFileNames())
        f.messages.expect(offerOf(f, name, Answer::Yes));
    f.messages.expect(anyMessage(f, Icon::Warning));
    MainWindow& w = f.start();
    const QStringList news = newsOf(w).texts();
    EXPECT_EQ(news.size(), 1);
    EXPECT_TRUE(news.join("").contains("/FAA8710/Kestmore.MDB")) << news.join("").toStdString();
    return w;
}

// Each old file is kept beside its new one, byte for byte.
void expectOldFilesKept(const WindowFixture& f)
{
    const QStringList kept = keptCopies(f);
    ASSERT_EQ(kept.size(), 5);
    for (const QString& copy : kept) {
        const QString name = copy.left(copy.indexOf(".access-"));
        EXPECT_EQ(readBytes(f.folder.file(copy)), readBytes(officeSample(name)))
            << name.toStdString();
        EXPECT_FALSE(isAccessFile(f.folder.file(name)));
    }
}

TEST(AccessFilesOffer, AnOldOfficeIsBroughtOverAndItsFormsShown)
{
    WindowFixture f(form8060_4());
    MainWindow& w = startOnConvertedOffice(f);
    ASSERT_EQ(f.messages.asked().size(), 6u);

    const QString report = f.messages.asked()[5].text;
    for (const char* told :
         {"Certificates (3 rows), CompanyInfo (1 row)", "Activity (5 rows)",
          "Form1 (23 rows), Form2 (17 rows)", "Setup (1 row)", "Solbray.MDB was brought over",
          "C:\\FAA8710\\", "Set both folders in the set-up dialog."})
        EXPECT_TRUE(report.contains(QString::fromUtf8(told))) << told << "\n"
                                                              << report.toStdString();
    EXPECT_FALSE(report.contains("C:\\Varnick\\")) << "the data folder is the program folder here";
    // What to do about the folders comes after what each file became.
    EXPECT_TRUE(report.endsWith("Set both folders in the set-up dialog.")) << report.toStdString();

    expectOldFilesKept(f);

    // The old forms are there, in their order, and the office's settings.
    EXPECT_TRUE(configOf(w).kestmore());
    f.messages.expect({"Press OK to abandon new form and move to first form", "New form not saved",
                       Buttons::OkCancel, Icon::Critical, Answer::Ok});
    runCommand(w, "FirstForm");
    EXPECT_EQ(sheetOf(w).box(1).text(), "JOHN Q DOE");
    runCommand(w, "NextForm");
    EXPECT_EQ(sheetOf(w).box(1).text(), "ROBERT L CHEN"); // the old CAPS flag is on
    runCommand(w, "LastForm");
    EXPECT_EQ(sheetOf(w).box(1).text(), "SEAN P O\"BRIEN [JR]");
    // The boxes stand at the office's old places (entry 4: row 4 of Form1).
    EXPECT_EQ(sheetOf(w).box(4).widget()->pos(), QPoint(twipsToPixels(615), twipsToPixels(2265)));

    // The log's old rows are in the program's own format now.
    EXPECT_EQ(f.folder.scalar("8060Sum.MDB", "SELECT count(*) FROM Activity WHERE ExamDate "
                                             "BETWEEN '1998-01-01' AND '1999-12-31'"),
              QVariant(qlonglong(3)));
}

// The texts of a print job, in the order printed.
QStringList textsOfJob(const WindowFixture& f, size_t job)
{
    QStringList texts;
    for (const RecordedItem& item : textsOf(*f.printers.jobs().at(job).surface))
        texts << item.text;
    return texts;
}

// After the switch an old form prints as it did, at the office's old places;
// the old log rows are found by the summary by examiner and date; and the
// old files are still there as they were.
TEST(AccessFilesOffer, TheOldFormsPrintAndTheOldLogIsSummarized)
{
    WindowFixture f(form8060_4());
    MainWindow& w = startOnConvertedOffice(f);
    ASSERT_EQ(f.messages.asked().size(), 6u);
    f.messages.expect({"Press OK to abandon new form and move to first form", "New form not saved",
                       Buttons::OkCancel, Icon::Critical, Answer::Ok});
    runCommand(w, "FirstForm");
    runCommand(w, "NextForm"); // a reissue, typed in mixed case, with a three-line ratings memo
    ASSERT_EQ(sheetOf(w).box(1).text(), "ROBERT L CHEN");
    f.messages.expect({"Press OK to start printing back or Cancel to abort" + QString(32, u' '),
                       "After front side of form finishes printing, re-insert form",
                       Buttons::OkCancel, Icon::None, Answer::Ok});
    runCommand(w, "PrintForm");

    ASSERT_EQ(f.printers.jobs().size(), 2u);
    EXPECT_EQ(f.printers.jobs()[0].title, "Form 8060-4 front");
    EXPECT_TRUE(f.printers.jobs()[0].sent);
    EXPECT_TRUE(f.printers.jobs()[1].sent);
    const RecordingSurface& front = *f.printers.jobs()[0].surface;
    // Places are rows of the old FORMPOS.MDB: row n is entry n, row 21 Check2.
    const struct {
        QString text;
        QPoint twips;
    } printed[] = {
        {"ROBERT L CHEN", {4005, 2265}},
        {"3117 MAPLE RIDGE DR", {4005, 2730}},
        {"02-29-1972", {615, 2730}}, // a date of the old file's Date/Time column
        {"911-30-7788", {615, 2265}},
        {"11-02-1995", {10500, 7005}},
        {"X", {12015, 6030}}, // reissue
    };
    for (const auto& p : printed) {
        const QPointF place = onFirstCopy(p.twips) - (p.text == "X" ? QPointF(0, 20) : QPointF());
        EXPECT_TRUE(textAt(front, p.text, place))
            << p.text.toStdString() << " at " << place.x() << ", " << place.y();
    }
    const QStringList frontTexts = textsOfJob(f, 0);
    for (const char* rating :
         {"AIRPLANE SINGLE-ENGINE LAND", "AIRPLANE MULTIENGINE LAND", "INSTRUMENT AIRPLANE"})
        EXPECT_TRUE(frontTexts.join('|').contains(rating)) << rating;

    // The summary lists each old spelling of an examiner; the dates of the
    // old log rows are dates, inclusive at both ends of the span.
    runCommand(w, "PrintSummary");
    auto& names = partOf<QComboBox>(w, "Combo2");
    QStringList listed;
    for (int i = 0; i < names.count(); ++i)
        listed << names.itemText(i);
    EXPECT_EQ(listed,
              QStringList({"LINDA K OSTROWSKI", "Linda K Ostrowski", "MARTIN R HALVERSEN"}));
    const auto summarize = [&](const QString& examiner, const QString& from, const QString& to) {
        names.setEditText(examiner);
        partOf<QLineEdit>(w, "Text4_0").setText(from);
        partOf<QLineEdit>(w, "Text4_1").setText(to);
        clickButton(w, "Command3D2_0");
        return textsOfJob(f, f.printers.jobs().size() - 1);
    };
    const QStringList martin = summarize("MARTIN R HALVERSEN", "05-14-1998", "01-15-2003");
    ASSERT_EQ(f.printers.jobs().size(), 3u);
    for (const char* shown : {"JOHN Q DOE", "KEVIN T MARSH", "SEAN P O\"BRIEN [JR]", "05-14-1998",
                              "01-15-2003", "0.8", "1.5", "CESSNA 172N", "N190KS"})
        EXPECT_TRUE(martin.contains(shown)) << shown;
    for (const char* other : {"Robert L Chen", "DANA L WHITFIELD"})
        EXPECT_FALSE(martin.contains(other)) << other;

    runCommand(w, "PrintSummary");
    const QStringList linda = summarize("linda k ostrowski", "1-1-1998", "12-31-2001");
    ASSERT_EQ(f.printers.jobs().size(), 4u);
    for (const char* shown : {"Robert L Chen", "DANA L WHITFIELD", "03-04-1998", "02-09-2001"})
        EXPECT_TRUE(linda.contains(shown)) << shown;
    EXPECT_EQ(f.messages.asked().size(), 8u);

    expectOldFilesKept(f);
}

TEST(AccessFilesOffer, DeclinedFilesAreGoneWithoutAndOfferedAgainAtTheNextStart)
{
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start);
        WindowFixture f(form8060_5());
        ASSERT_FALSE(copySample(officeSample("Solbray.MDB"), f.folder.path()).isEmpty());
        const QByteArray before = readBytes(f.folder.file("Solbray.MDB"));
        f.messages.expect(offerOf(f, "Solbray.MDB", Answer::No));
        f.messages.expect(anyMessage(f, Icon::Warning)); // started without the forms database
        MainWindow& w = f.start();
        ASSERT_EQ(f.messages.asked().size(), 2u);
        EXPECT_TRUE(f.messages.asked()[1].text.contains(f.folder.file("Solbray.MDB")));
        EXPECT_EQ(workflowOf(w).formsDatabase(), nullptr);
        EXPECT_EQ(readBytes(f.folder.file("Solbray.MDB")), before);
        EXPECT_TRUE(keptCopies(f).isEmpty());
    }
}

// A file offered in the program folder is not offered again as the data
// folder's; a file that cannot be converted is told and left alone.
TEST(AccessFilesOffer, EachFileIsOfferedOnceAndAFailureIsTold)
{
    WindowFixture f(form8060_5());
    const QString office = f.folder.file("Varnick.MDB");
    writeBytes(office, accessFileBytes("Jet"));
    f.messages.expect(offerOf(f, "Varnick.MDB", Answer::Yes));
    f.messages.expect(anyMessage(f, Icon::Warning)); // could not be converted
    f.messages.expect(anyMessage(f, Icon::Warning)); // started without it
    MainWindow& w = f.start();
    ASSERT_EQ(f.messages.asked().size(), 3u);
    const QString report = f.messages.asked()[1].text;
    EXPECT_TRUE(report.contains(office + " could not be converted")) << report.toStdString();
    EXPECT_TRUE(report.contains("left as it is")) << report.toStdString();
    EXPECT_EQ(readBytes(office), accessFileBytes("Jet"));
    EXPECT_TRUE(keptCopies(f).isEmpty());
    EXPECT_EQ(configOf(w).company(), nullptr);
}

// An Access lock file beside an old file may mean that an older program
// still uses it: the offer says so, naming it (in whatever case it is
// written); No converts nothing, Yes converts as ever.
TEST(AccessFilesOffer, AnAccessLockFileBesideTheFileIsToldInTheOffer)
{
    const struct {
        const char* lockFile;
        Answer answer;
    } cases[] = {
        {"Solbray.ldb", Answer::No}, {"SOLBRAY.LDB", Answer::No}, {"solbray.Ldb", Answer::Yes}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lockFile);
        WindowFixture f(form8060_5());
        ASSERT_FALSE(copySample(officeSample("Solbray.MDB"), f.folder.path()).isEmpty());
        writeBytes(f.folder.file(c.lockFile), QByteArray(64, '\0'));
        const QByteArray before = readBytes(f.folder.file("Solbray.MDB"));
        f.messages.expect(offerOf(f, "Solbray.MDB", c.answer, c.lockFile));
        const bool yes = c.answer == Answer::Yes;
        f.messages.expect(anyMessage(f, yes ? Icon::Information : Icon::Warning));
        MainWindow& w = f.start();
        ASSERT_EQ(f.messages.asked().size(), 2u);
        EXPECT_EQ(keptCopies(f).size(), yes ? 1 : 0);
        EXPECT_EQ(isAccessFile(f.folder.file("Solbray.MDB")), !yes);
        EXPECT_EQ(workflowOf(w).formsDatabase() != nullptr, yes);
        if (!yes) {
            EXPECT_EQ(readBytes(f.folder.file("Solbray.MDB")), before);
        }
        EXPECT_TRUE(QFileInfo::exists(f.folder.file(c.lockFile)));
    }
}

// Another desk is converting the file when this one answers Yes: the report
// says so, naming the file, and the file is left to that desk.
TEST(AccessFilesOffer, AFileAnotherDeskIsConvertingIsLeftToIt)
{
    WindowFixture f(form8060_5());
    ASSERT_FALSE(copySample(officeSample("Solbray.MDB"), f.folder.path()).isEmpty());
    const QString file = f.folder.file("Solbray.MDB");
    std::unique_ptr<LockFile> otherDesk;
    ASSERT_EQ(LockFile::take(file + ".converting", otherDesk), LockFile::Outcome::Taken);
    const QByteArray before = readBytes(file);
    f.messages.expect(offerOf(f, "Solbray.MDB", Answer::Yes));
    f.messages.expect(anyMessage(f, Icon::Warning)); // could not be converted
    f.messages.expect(anyMessage(f, Icon::Warning)); // started without it
    MainWindow& w = f.start();
    ASSERT_EQ(f.messages.asked().size(), 3u);
    const QString report = f.messages.asked()[1].text;
    EXPECT_TRUE(report.contains(file + " could not be converted: another program, on this "
                                       "computer or another one, is converting it at this moment"))
        << report.toStdString();
    EXPECT_TRUE(report.contains("Try again when it has finished.")) << report.toStdString();
    EXPECT_EQ(readBytes(file), before);
    EXPECT_TRUE(keptCopies(f).isEmpty());
    EXPECT_EQ(workflowOf(w).formsDatabase(), nullptr);
}

} // namespace
} // namespace formdesk::test
