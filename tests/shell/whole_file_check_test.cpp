// The forms file is read whole behind the window: the window is usable at
// once, and damage the check finds is repaired before anything writes to the
// file.
#include "core/db/error_texts.h"
#include "core/db/whole_file_check.h"
#include "core/shell/record_workflow.h"
#include "forms/forms.h"
#include "support/saveable_form.h"
#include "support/sqlite_fixture.h"
#include "support/window_commands.h"
#include "support/window_fixture.h"
#include "support/window_parts.h"

#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace formdesk::test {
namespace {

using namespace std::chrono_literals;

RecordWorkflow& workflowOf(const QObject& w)
{
    return partOf<RecordWorkflow>(w, "RecordWorkflow");
}

// Holds the checks of the forms file until the test lets them go on, or
// until the check is stopped.
class HeldCheck {
public:
    WholeFileCheck::Checker checker()
    {
        return [this](const QString& path, std::stop_token stop) {
            while (!released_ && !stop.stop_requested())
                std::this_thread::sleep_for(1ms);
            std::optional<DbError> damage = damageInWholeFile(path, stop);
            ended_ = true;
            return damage;
        };
    }
    // Lets the check go on from another thread, a little later: the window's
    // thread is then waiting for it.
    std::jthread releaseSoon()
    {
        return std::jthread([this] {
            std::this_thread::sleep_for(20ms);
            released_ = true;
        });
    }
    bool ended() const { return ended_; }

private:
    std::atomic<bool> released_{false};
    std::atomic<bool> ended_{false};
};

// Stored forms too long for their leaf pages, and the first one's overflow
// damaged: only reading every page finds it, not the start-up's reads.
QByteArray damageAStoredFormsOverflow(WindowFixture& f)
{
    const QString forms = f.folder.file(f.form.formsDatabase);
    f.folder.exec(f.form.formsDatabase,
                  "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 40) "
                  "INSERT INTO Certificates (AppName, AppAddress) "
                  "SELECT 'Applicant ' || i, printf('%.6000c', 'x') FROM n");
    EXPECT_GT(damageOverflowOfRow(forms, "Certificates", 1), 0);
    return readBytes(forms);
}

// Counts the checks of the forms file, each reading it as the program does.
class CountedChecks {
public:
    WholeFileCheck::Checker checker()
    {
        return [this](const QString& path, std::stop_token stop) {
            ++count_;
            return checkWholeFile(path, stop);
        };
    }
    int count() const { return count_; }

private:
    std::atomic<int> count_{0};
};

QString integrityOf(const QString& path)
{
    return OtherConnection(path).column("PRAGMA integrity_check").join('\n');
}

TEST(WholeFileCheck, FindsDamageInAnyPageOfAnOwnFileOnly)
{
    QTemporaryDir dir;
    const QString intact = dir.filePath("Intact.MDB");
    createDatabase(intact, "CREATE TABLE t (a TEXT); INSERT INTO t VALUES ('x');");
    const QString damaged = dir.filePath("Damaged.MDB");
    createDatabase(damaged, "CREATE TABLE t (a TEXT, b TEXT);"
                            "INSERT INTO t VALUES ('x', printf('%.6000c', 'y'));");
    ASSERT_GT(damageOverflowOfRow(damaged, "t", 1), 0);

    EXPECT_EQ(damageInWholeFile(intact), std::nullopt);
    const std::optional<DbError> found = damageInWholeFile(damaged);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->number(), dberr::Damaged);
    EXPECT_EQ(found->path(), damaged);
    // What opening the file tells is not the check's to tell.
    EXPECT_EQ(damageInWholeFile(dir.filePath("Missing.MDB")), std::nullopt);
    std::stop_source stopped;
    stopped.request_stop();
    EXPECT_EQ(damageInWholeFile(damaged, stopped.get_token()), std::nullopt);
}

TEST(WholeFileCheck, DamageFoundBehindTheWindowIsRepairedBeforeTheFirstWrite)
{
    WindowFixture f(form8060_4());
    const QString forms = f.folder.file(f.form.formsDatabase);
    const QByteArray damaged = damageAStoredFormsOverflow(f);
    HeldCheck held;
    f.wholeFileChecks = held.checker();
    MainWindow& w = f.startWhileTheFileIsChecked();
    waitForTheList(w);
    ASSERT_TRUE(workflowOf(w).checkingWholeFile());
    EXPECT_TRUE(f.messages.asked().empty());

    fillSaveableForm(f.form, sheetOf(w), {.name = "Saved, While Checked"});
    {
        const std::jthread release = held.releaseSoon();
        saveForm(w);
    }

    // The save waited for the check, and the repair came before it: the
    // damaged bytes are kept as they were, and the form is in the repaired
    // file.
    EXPECT_TRUE(held.ended());
    EXPECT_TRUE(f.messages.asked().empty());
    ASSERT_EQ(newsOf(w).texts().size(), 1);
    const QString told = newsOf(w).texts().front();
    EXPECT_TRUE(told.startsWith(forms + " was damaged and has been repaired"))
        << told.toStdString();
    const QStringList copies =
        QDir(f.folder.path()).entryList({f.form.formsDatabase + ".damaged-*"}, QDir::Files);
    ASSERT_EQ(copies.size(), 1);
    EXPECT_EQ(readBytes(f.folder.file(copies.front())), damaged);
    EXPECT_EQ(integrityOf(forms), "ok");
    EXPECT_EQ(OtherConnection(forms).column("SELECT count(*) FROM Certificates WHERE AppName = "
                                            "'Saved, While Checked'"),
              QStringList{"1"});
    EXPECT_FALSE(workflowOf(w).checkingWholeFile());
}

TEST(WholeFileCheck, DamageFoundWhileTheUserReadsIsRepairedAndTheFormsReadAnew)
{
    WindowFixture f(form8060_4());
    const QString forms = f.folder.file(f.form.formsDatabase);
    damageAStoredFormsOverflow(f);
    MainWindow& w = f.start();

    EXPECT_TRUE(f.messages.asked().empty());
    ASSERT_EQ(newsOf(w).texts().size(), 1);
    EXPECT_TRUE(newsOf(w).texts().front().startsWith(forms + " was damaged"));
    EXPECT_EQ(integrityOf(forms), "ok");
    ASSERT_NE(workflowOf(w).forms(), nullptr);
    EXPECT_EQ(workflowOf(w).forms()->recordCount(),
              OtherConnection(forms).column("SELECT count(*) FROM Certificates").front().toInt());
}

// A file the check finds damaged so badly that it must be replaced is
// closed, and the bar offers the replacing with the start-up question's
// words: "Repair now" there replaces it as the question's "Repair now" does.
TEST(WholeFileCheck, AFileThatMustBeReplacedIsOfferedInTheBarAndRepairNowReplacesIt)
{
    WindowFixture f(form8060_4());
    const QString forms = f.folder.file(f.form.formsDatabase);
    f.folder.exec(f.form.formsDatabase,
                  "INSERT INTO Certificates (AppName) VALUES ('Doe'), ('Roe')");
    HeldCheck held;
    const WholeFileCheck::Checker check = held.checker();
    // The file goes bad under the running program, where only the check
    // sees it.
    f.wholeFileChecks = [&check](const QString& path, std::stop_token stop) {
        check(path, stop);
        return std::optional<DbError>(DbError::damaged(path));
    };
    MainWindow& w = f.startWhileTheFileIsChecked();
    QByteArray bytes = readBytes(forms);
    bytes[16] = '\x12'; // a page size no file has
    bytes[17] = '\x34';
    writeBytes(forms, bytes);
    held.releaseSoon();
    waitForTheWholeFileCheck(w);

    EXPECT_TRUE(f.messages.asked().empty());
    ASSERT_EQ(newsOf(w).texts(), QStringList{replaceQuestion(forms)});
    EXPECT_EQ(partOf<QPushButton>(w, "NewsAction").text(), "Repair now");
    EXPECT_EQ(workflowOf(w).formsDatabase(), nullptr);
    EXPECT_EQ(readBytes(forms), bytes);

    clickButton(w, "NewsAction");
    EXPECT_TRUE(f.messages.asked().empty());
    ASSERT_EQ(newsOf(w).texts().size(), 1);
    EXPECT_TRUE(newsOf(w).texts().front().startsWith(forms + " was damaged and has been repaired"))
        << newsOf(w).texts().front().toStdString();
    ASSERT_NE(workflowOf(w).forms(), nullptr);
    EXPECT_EQ(workflowOf(w).forms()->recordCount(), 2);
    EXPECT_EQ(QDir(f.folder.path()).entryList({f.form.formsDatabase + ".damaged-*"}).size(), 1);
}

// A start reads the forms file whole only when another desk may have changed
// it since this desk last found it intact: a save there is told by SQLite's
// count of commits even when the file's size and time stay as they were.
TEST(WholeFileCheck, TheFormsFileIsReadAgainOnlyWhenChangedSinceFoundIntact)
{
    struct Case {
        const char* anotherDesk;
        std::function<void(const QString& forms)> change;
        bool readAgain;
        bool damaged;
    };
    const Case cases[] = {
        {"did nothing", [](const QString&) {}, false, false},
        {"saved a form in place",
         [](const QString& forms) {
             OtherConnection(forms).execute(
                 "UPDATE Certificates SET AppName = 'Dox' WHERE AppName = 'Doe'");
             dateBack(forms);
         },
         true, false},
        {"saved a form whose pages were then damaged",
         [](const QString& forms) {
             OtherConnection(forms).execute("INSERT INTO Certificates (AppName, AppAddress) "
                                            "VALUES ('Long', printf('%.6000c', 'x'))");
             const QString last = OtherConnection(forms)
                                      .column("SELECT max(rowid) FROM "
                                              "Certificates")
                                      .front();
             EXPECT_GT(damageOverflowOfRow(forms, "Certificates", last.toLongLong()), 0);
         },
         true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.anotherDesk);
        WindowFixture f(form8060_4());
        const QString forms = f.folder.file(f.form.formsDatabase);
        f.folder.exec(f.form.formsDatabase,
                      "INSERT INTO Certificates (AppName) VALUES ('Doe'), ('Roe')");
        dateBack(forms);
        CountedChecks checks;
        f.wholeFileChecks = checks.checker();
        f.start();
        ASSERT_EQ(checks.count(), 1);
        f.window.reset();

        c.change(forms);
        MainWindow& w = f.start();

        EXPECT_EQ(checks.count(), c.readAgain ? 2 : 1);
        EXPECT_TRUE(f.messages.asked().empty());
        ASSERT_EQ(newsOf(w).texts().size(), c.damaged ? 1 : 0);
        if (c.damaged) {
            EXPECT_TRUE(newsOf(w).texts().front().startsWith(forms + " was damaged"));
        }
    }
}

TEST(WholeFileCheck, TheProgramEndsWhileTheCheckIsHeld)
{
    WindowFixture f(form8060_4());
    HeldCheck held;
    f.wholeFileChecks = held.checker();
    MainWindow& w = f.startWhileTheFileIsChecked();
    ASSERT_TRUE(workflowOf(w).checkingWholeFile());
    w.endProgram(MainWindow::Positions::Discard);
    f.window.reset(); // stops the check and waits for it
    EXPECT_TRUE(held.ended());
    EXPECT_TRUE(f.messages.asked().empty());
}

} // namespace
} // namespace formdesk::test
