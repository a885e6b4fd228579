// Applicants' social security numbers and dates of birth are shown by the
// form (on screen and on paper) and by the list of applications, and nowhere
// else: not in a message, a print job's name, the activity summary, the
// program's log output or any other file.
#include "core/printing/recording_surface.h"
#include "core/sheet/sheet.h"
#include "forms/forms.h"
#include "support/form8710_link.h"
#include "support/kestmore_file.h"
#include "support/sqlite_fixture.h"
#include "support/window_commands.h"
#include "support/window_fixture.h"
#include "support/window_parts.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace formdesk::test {
namespace {

const QString kSsn = QStringLiteral("987-65-4321");
const QString kBirth = QStringLiteral("07-14-1961");

// Every way the two could be written.
const QStringList kPersonal = {kSsn,
                               QStringLiteral("987654321"),
                               QStringLiteral("987 65 4321"),
                               kBirth,
                               QStringLiteral("07/14/1961"),
                               QStringLiteral("1961-07-14"),
                               QStringLiteral("7/14/1961"),
                               QStringLiteral("7-14-1961")};

QString personalIn(const QString& text)
{
    for (const QString& personal : kPersonal)
        if (text.contains(personal))
            return personal;
    return {};
}

// Whatever the program (or Qt on its behalf) writes to its log while it
// lives.
class CapturedLog {
public:
    CapturedLog()
    {
        lines().clear();
        previous_ = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext&, const QString& text) { lines() << text; });
    }
    ~CapturedLog() { qInstallMessageHandler(previous_); }
    CapturedLog(const CapturedLog&) = delete;
    CapturedLog& operator=(const CapturedLog&) = delete;

    static QStringList& lines()
    {
        static QStringList captured;
        return captured;
    }

private:
    QtMessageHandler previous_ = nullptr;
};

Application applicant()
{
    return {.name = "Doe, John A",
            .ssn = kSsn,
            .text = {{"Txt(3)", kBirth},
                     {"Txt(5)", "12 Main st"},
                     {"Txt(6)", "Springfield IL 62701"},
                     {"Txt(7)", "72"},
                     {"Txt(8)", "180"},
                     {"Txt(9)", "brn"},
                     {"Txt(10)", "blu"},
                     {"Txt(12)", "2468013"},
                     {"Txt(43)", "Seaplane"}},
            .text2 = {{"BxTxt(3)", "Canada"},
                      {"Txt(126)", "Private pilot"},
                      {"Txt(127)", "Cessna 172"},
                      {"Txt(130)", "Smith"},
                      {"Txt(131)", "Jane"},
                      {"Txt(132)", "de123"},
                      {"Txt(133)", "12-31-2027"}},
            .ticks = {3, 6, 8, 27}};
}

struct Story {
    explicit Story(const FormDefinition& form) : f(form)
    {
        QString error;
        EXPECT_TRUE(writeKestmore(companion.filePath("Kestmore.MDB"), {applicant()}, &error))
            << error.toStdString();
        turnForm8710LinkOn(f.folder.path(), companion.path());
        f.folder.exec("Varnick.MDB", "UPDATE CompanyInfo SET ExaminePrint = 1");
    }

    // The application chosen in the list, the form saved, shown again,
    // printed and deleted; in the certificate program also the summary.
    void tell()
    {
        const FormDefinition& form = f.form;
        MainWindow& w = f.start();
        runCommand(w, "New");
        waitForTheList(w);
        CertificatePicker& picker = pickerOf(w);
        ASSERT_EQ(picker.lineCount(), 1);
        listLine = picker.lineText(0);
        emit comboOf(w)->activated(0);
        QApplication::processEvents();
        sheetOf(w).box(form.activityKey.examDateBox).setText("12-12-2026");
        if (!form.hasCertificateBox)
            for (int box : {8, 9, 10, 11, 12, 13, 15, 16})
                if (sheetOf(w).box(box).text().isEmpty())
                    sheetOf(w).box(box).setText("x");
        saveForm(w);
        EXPECT_FALSE(workflowOf(w).newFormFlag());

        runCommand(w, "New");
        f.messages.expect({"Press OK to abandon new form and move to first form",
                           "New form not saved", Buttons::OkCancel, Icon::Critical, Answer::Ok});
        runCommand(w, "FirstForm");
        shownSsn = sheetOf(w).box(4).text();
        if (form.hasCertificateBox)
            shownBirth = sheetOf(w).box(5).text();

        for (const auto& question : {form.print.beforeFront, form.print.beforeBack})
            if (question)
                f.messages.expect(
                    {question->text, question->title, Buttons::OkCancel, Icon::None, Answer::Ok});
        runCommand(w, "PrintForm");
        formJobs = f.printers.jobs().size();

        if (form.menu.hasPrintSummary) {
            runCommand(w, "PrintSummary");
            w.findChild<QComboBox*>("Combo2")->setEditText("SMITH, JANE");
            w.findChild<QLineEdit*>("Text4_0")->setText("1-1-2026");
            w.findChild<QLineEdit*>("Text4_1")->setText("12-31-2026");
            clickButton(w, "Command3D2_0");
        }

        f.messages.expect(
            {form.deleteQuestion, "Delete Record", Buttons::YesNo, Icon::Warning, Answer::Yes});
        f.messages.expect({"Press OK to show last form", "No more forms this direction",
                           Buttons::Ok, Icon::Question});
        runCommand(w, "DeleteForm");
        f.messages.expect({"OK to exit program?         ", "Unsaved data will be lost      ",
                           Buttons::YesNo, Icon::None, Answer::Yes});
        w.exitProgram();
    }

    QTemporaryDir companion;
    WindowFixture f;
    QString listLine;
    QString shownSsn;
    QString shownBirth;
    size_t formJobs = 0;
};

class PersonalData : public ::testing::TestWithParam<const FormDefinition*> {};

TEST_P(PersonalData, OnlyTheFormAndTheListOfApplicationsShowThem)
{
    CapturedLog log;
    Story story(*GetParam());
    story.tell();
    const FormDefinition& form = *GetParam();

    // Where they belong.
    EXPECT_TRUE(story.listLine.contains(kSsn)) << story.listLine.toStdString();
    if (form.hasCertificateBox) {
        EXPECT_EQ(story.shownSsn, kSsn);
        EXPECT_EQ(story.shownBirth, kBirth);
    }

    // Nowhere else.
    for (const QString& line : CapturedLog::lines())
        EXPECT_EQ(personalIn(line), QString()) << line.toStdString();
    for (const AskedMessage& message : story.f.messages.asked()) {
        EXPECT_EQ(personalIn(message.text), QString()) << message.text.toStdString();
        EXPECT_EQ(personalIn(message.title), QString()) << message.title.toStdString();
    }
    const auto& jobs = story.f.printers.jobs();
    ASSERT_GE(jobs.size(), story.formJobs);
    for (size_t job = 0; job < jobs.size(); ++job) {
        EXPECT_EQ(personalIn(jobs[job].title), QString()) << jobs[job].title.toStdString();
        if (job < story.formJobs)
            continue; // the form itself
        for (const RecordedItem& item : jobs[job].surface->itemsOf(RecordedItem::Kind::Text)) {
            EXPECT_EQ(personalIn(item.text), QString()) << item.text.toStdString();
        }
    }
    if (form.menu.hasPrintSummary) {
        EXPECT_GT(jobs.size(), story.formJobs) << "the summary printed nothing";
    }

    // Only the forms file of the form that shows them may hold them; no
    // other file the programs keep does.
    QStringList keeping;
    if (form.hasCertificateBox)
        keeping << form.formsDatabase;
    for (const QString& name : QDir(story.f.folder.path()).entryList(QDir::Files)) {
        if (keeping.contains(name))
            continue;
        const QByteArray bytes = readBytes(story.f.folder.file(name));
        for (const QString& personal : kPersonal) {
            EXPECT_FALSE(bytes.contains(personal.toUtf8()))
                << name.toStdString() << " holds " << personal.toStdString();
        }
    }
}

bool ownerOnly(const QString& path)
{
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                      QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    return (QFile::permissions(path) & others) == QFile::Permissions();
}

// The data files hold the applicants' numbers and dates, and so do the
// copies a repair keeps: only their owner may read the copies, also when the
// damaged file let others read it. The repaired file itself keeps the
// permissions it had: the users of the other desks go on working with it.
TEST(PersonalDataFiles, DataFilesAndTheirRepairCopiesAreReadableByTheirOwnerOnly)
{
    WindowFixture f(form8060_4());
    for (const QString& name : QDir(f.folder.path()).entryList(QDir::Files))
        EXPECT_TRUE(ownerOnly(f.folder.file(name))) << name.toStdString();

    const QString forms = f.folder.file("Varnick.MDB");
    f.folder.exec("Varnick.MDB",
                  "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) "
                  "INSERT INTO Certificates (AppName, AppSSN, AppDOB) SELECT 'Applicant ' || i, "
                  "'987-65-4321', '07-14-1961' FROM n");
    damageLeafPageOf(forms, "Certificates");
    const QFile::Permissions shared =
        QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
    QFile::setPermissions(forms, shared);
    MainWindow& w = f.start();
    // The check behind the window found the damage and repaired the file.
    EXPECT_EQ(newsOf(w).texts().size(), 1);

    const QStringList kept =
        QDir(f.folder.path()).entryList({"Varnick.MDB.damaged-*"}, QDir::Files);
    ASSERT_FALSE(kept.isEmpty());
    for (const QString& name : QDir(f.folder.path()).entryList(QDir::Files))
        if (name != QLatin1String("Varnick.MDB")) {
            EXPECT_TRUE(ownerOnly(f.folder.file(name))) << name.toStdString();
        }
    EXPECT_EQ(QFile::permissions(forms) & ~(QFile::ReadUser | QFile::WriteUser), shared);
}

INSTANTIATE_TEST_SUITE_P(BothForms, PersonalData, ::testing::Values(&form8060_4(), &form8060_5()),
                         [](const ::testing::TestParamInfo<const FormDefinition*>& param) {
                             return param.param->programName.toStdString();
                         });

} // namespace
} // namespace formdesk::test
