#include "core/db/database.h"
#include "core/platform/units.h"
#include "core/setup/data_file_conversion.h"
#include "core/sheet/entry_box.h"
#include "core/sheet/sheet.h"
#include "forms/forms.h"
#include "support/access_samples.h"
#include "support/sqlite_fixture.h"
#include "support/window_fixture.h"
#include "support/window_parts.h"

#include <QApplication>
#include <QDir>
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

ExpectedMessage offerOf(const WindowFixture& f, const QString& name, Answer answer)
{
    return {QStringLiteral("%1 is a Microsoft Access database file of the older programs.\n\n"
                           "Convert it now to this program's format? Every table and row is "
                           "copied into a new %2; the old file is kept unchanged beside it as "
                           "%2.access-<date>-<time>.\n\n"
                           "If you answer No, the program goes on without this file and asks "
                           "again at the next start.")
                .arg(f.folder.file(name), name),
            f.form.caption, Buttons::YesNo, Icon::Question, answer};
}

ExpectedMessage anyMessage(const WindowFixture& f, Icon icon)
{
    return {{}, f.form.caption, Buttons::Ok, icon, Answer::Ok, false};
}

QStringList keptCopies(const WindowFixture& f)
{
    return QDir(f.folder.path()).entryList({"*.access-*"}, QDir::Files, QDir::Name);
}

void run(MainWindow& w, const char* command)
{
    actionOf(w, command)->trigger();
    QApplication::processEvents();
}

TEST(AccessFilesOffer, AnOldOfficeIsBroughtOverAndItsFormsShown)
{
    WindowFixture f(form8060_4());
    layOutOldOffice(f);
    for (const QString& name : oldDataFileNames())
        f.messages.expect(offerOf(f, name, Answer::Yes));
    // The report, then the Form 8710-1 database its set-up names, missing here.
    f.messages.expect(anyMessage(f, Icon::Warning));
    f.messages.expect(anyMessage(f, Icon::Warning));
    MainWindow& w = f.start();
    ASSERT_EQ(f.messages.asked().size(), 7u);

    const QString report = f.messages.asked()[5].text;
    for (const char* told :
         {"Certificates (3 rows), CompanyInfo (1 row)", "Activity (5 rows)",
          "Form1 (23 rows), Form2 (17 rows)", "Setup (1 row)", "Solbray.MDB was brought over",
          "C:\\FAA8710\\", "Set both folders in the set-up dialog."})
        EXPECT_TRUE(report.contains(QString::fromUtf8(told))) << told << "\n"
                                                              << report.toStdString();
    EXPECT_FALSE(report.contains("C:\\Varnick\\")) << "the data folder is the program folder here";

    // The old files are kept beside the new ones, byte for byte.
    const QStringList kept = keptCopies(f);
    ASSERT_EQ(kept.size(), 5);
    for (const QString& copy : kept) {
        const QString name = copy.left(copy.indexOf(".access-"));
        EXPECT_EQ(readBytes(f.folder.file(copy)), readBytes(officeSample(name)))
            << name.toStdString();
        EXPECT_FALSE(isAccessFile(f.folder.file(name)));
    }

    // The old forms are there, in their order, and the office's settings.
    EXPECT_TRUE(configOf(w).kestmore());
    f.messages.expect({"Press OK to abandon new form and move to first form", "New form not saved",
                       Buttons::OkCancel, Icon::Critical, Answer::Ok});
    run(w, "FirstForm");
    EXPECT_EQ(sheetOf(w).box(1).text(), "JOHN Q DOE");
    run(w, "NextForm");
    EXPECT_EQ(sheetOf(w).box(1).text(), "ROBERT L CHEN"); // the old CAPS flag is on
    run(w, "LastForm");
    EXPECT_EQ(sheetOf(w).box(1).text(), "SEAN P O\"BRIEN [JR]");
    // The boxes stand at the office's old places (entry 4: row 4 of Form1).
    EXPECT_EQ(sheetOf(w).box(4).widget()->pos(), QPoint(twipsToPixels(615), twipsToPixels(2265)));

    // The log's old rows are in the program's own format now.
    EXPECT_EQ(f.folder.scalar("8060Sum.MDB", "SELECT count(*) FROM Activity WHERE ExamDate "
                                             "BETWEEN '1998-01-01' AND '1999-12-31'"),
              QVariant(qlonglong(3)));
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

} // namespace
} // namespace formdesk::test
