// The certificate list is read on a thread of its own: the window works while
// it is read, and only a list read whole is shown and chosen from.
#include "core/import/certificate_list.h"
#include "core/import/certificate_picker.h"
#include "core/import/picker_lines.h"
#include "forms/forms.h"
#include "support/form8710_link.h"
#include "support/kestmore_file.h"
#include "support/window_fixture.h"
#include "support/window_parts.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace formdesk::test {
namespace {

// Holds the reads of the list at the opening of their files until the test
// lets them go on.
class HeldSources {
public:
    // No read is left waiting on what goes.
    ~HeldSources()
    {
        release();
        std::unique_lock lock(mutex_);
        released_.wait(lock, [this] { return waiting_ == 0; });
    }

    SourceOpener opener()
    {
        return [this](const ListSource& source) {
            {
                std::unique_lock lock(mutex_);
                ++waiting_;
                released_.wait(lock, [this] { return free_; });
                --waiting_;
                released_.notify_all(); // under the lock: the holder may go once it is left
            }
            return openListSource(source);
        };
    }
    void release()
    {
        {
            const std::lock_guard lock(mutex_);
            free_ = true;
        }
        released_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable released_;
    bool free_ = false;
    int waiting_ = 0;
};

CertificateList& listOf(const QObject& w)
{
    return partOf<CertificateList>(w, "CertificateList");
}

// The first column of each line.
QStringList lines(const QObject& w)
{
    QStringList all;
    const CertificatePicker& picker = pickerOf(w);
    for (int line = 0; line < picker.lineCount(); ++line)
        all.append(picker.lineText(line).section("  ", 0, 0));
    return all;
}

// Every read has ended and what it handed over has been handled.
void settle(const QObject& w)
{
    ASSERT_TRUE(QTest::qWaitFor([&w] { return !listOf(w).anyReadRunning(); }, 30'000));
    QApplication::processEvents();
}

void choose(const QObject& w, int line)
{
    emit comboOf(w)->activated(line);
    QApplication::processEvents();
}

// A window whose list of two applications is held at the opening of
// Kestmore.MDB.
struct HeldWindow {
    explicit HeldWindow(const FormDefinition& form) : f(form)
    {
        f.listSources = held.opener();
        EXPECT_TRUE(writeKestmore(kestmore.filePath("Kestmore.MDB"),
                                  {{"Doe, John", "123-45-6789"}, {"Adams, Ann", "987654321"}}));
        turnForm8710LinkOn(f.folder.path(), kestmore.path());
    }

    // Kestmore.MDB as no database at all.
    void makeKestmoreUnreadable()
    {
        QFile damaged(kestmore.filePath("Kestmore.MDB"));
        ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
        damaged.write(QByteArray(4096, 'x'));
    }

    WindowFixture f;
    QTemporaryDir kestmore;
    HeldSources held; // last: released before the window goes
};

TEST(CertificateListReading, TheWindowTakesTypingWhileTheListIsReadAndKeepsItWhenItComes)
{
    HeldWindow h(form8060_4());
    MainWindow& w = h.f.startWhileTheListIsRead();
    w.activateWindow();
    runCommand(w, "New"); // the picker of a new form, a second read
    ASSERT_TRUE(listOf(w).reading());

    // "Reading..." stands alone in the drop-down and cannot be chosen.
    const QAbstractItemModel& shown = *comboOf(w)->model();
    ASSERT_EQ(shown.rowCount(), 1);
    EXPECT_EQ(shown.index(0, 0).data().toString(), "Reading...");
    EXPECT_FALSE(shown.flags(shown.index(0, 0)) & (Qt::ItemIsEnabled | Qt::ItemIsSelectable));
    EXPECT_EQ(pickerOf(w).lineCount(), 0);

    QWidget* box = sheetOf(w).box(1).widget();
    box->setFocus();
    QTest::keyClicks(box, "SMITH");
    QComboBox* combo = comboOf(w);
    combo->setFocus();
    combo->lineEdit()->selectAll();
    QTest::keyClicks(combo, "AB-1234");
    // Its key-release copy into the certificate number works meanwhile.
    EXPECT_EQ(sheetOf(w).box(0).text(), "AB-1234");
    combo->lineEdit()->setSelection(4, -3); // "B-1" selected, the caret before it

    h.held.release();
    waitForTheList(w);
    EXPECT_EQ(lines(w), QStringList({"Adams, Ann", "Doe, John"}));
    EXPECT_EQ(pickerOf(w).text(), "AB-1234");
    EXPECT_EQ(combo->lineEdit()->selectedText(), "B-1");
    EXPECT_EQ(combo->lineEdit()->cursorPosition(), 1);
    EXPECT_EQ(sheetOf(w).box(1).text(), "SMITH");
    EXPECT_EQ(sheetOf(w).box(0).text(), "AB-1234");
    EXPECT_TRUE(h.f.messages.asked().empty());
}

TEST(CertificateListReading, ASecondLoadSupersedesTheFirstWhoseListIsNeverShown)
{
    WindowFixture f(form8060_4());
    HeldSources held; // released before the window goes
    f.folder.exec(f.form.formsDatabase,
                  "INSERT INTO Certificates (\"Txt(1)\", AppSSN, AppName) VALUES "
                  "('2468013', '555', 'Stored, Form')");
    QTemporaryDir kestmore;
    ASSERT_TRUE(writeKestmore(kestmore.filePath("Kestmore.MDB"), {{"Doe, John", "1"}}));
    turnForm8710LinkOn(f.folder.path(), kestmore.path());
    // The first read (the applications) is held; later ones are not.
    const SourceOpener holdFirst = held.opener();
    std::atomic<int> opened{0};
    f.listSources = [&](const ListSource& source) {
        return ++opened == 1 ? holdFirst(source) : openListSource(source);
    };
    MainWindow& w = f.startWhileTheListIsRead();
    QSignalSpy read(&listOf(w), &CertificateList::listRead);
    ASSERT_TRUE(listOf(w).reading());

    f.folder.exec("Varnick.MDB", "UPDATE CompanyInfo SET Kestmore = 0");
    runCommand(w, "New");
    waitForTheList(w);
    ASSERT_EQ(lines(w), QStringList({"2468013"}));
    EXPECT_EQ(listOf(w).source(), CertificateList::Source::StoredForms);

    held.release();
    settle(w);
    EXPECT_EQ(read.count(), 1);
    EXPECT_EQ(lines(w), QStringList({"2468013"}));
    EXPECT_EQ(listOf(w).source(), CertificateList::Source::StoredForms);
    choose(w, 0);
    EXPECT_EQ(sheetOf(w).box(1).text(), "Stored, Form");
}

TEST(CertificateListReading, ALineIsChosenOnlyFromAListReadWhole)
{
    HeldWindow h(form8060_5()); // its picker takes choices from the start
    MainWindow& w = h.f.startWhileTheListIsRead();
    QSignalSpy imports(&listOf(w), &CertificateList::applicationChosen);
    sheetOf(w).box(13).setText("kept");
    choose(w, 0);
    EXPECT_EQ(imports.count(), 0);
    EXPECT_EQ(sheetOf(w).box(13).text(), "kept");

    h.held.release();
    waitForTheList(w);
    choose(w, 0); // "Adams, Ann"
    EXPECT_EQ(imports.count(), 1);
    EXPECT_EQ(sheetOf(w).box(13).text(), "");
    EXPECT_TRUE(h.f.messages.asked().empty());
}

// A list that cannot be read is told in the window's news bar (a widget, so
// only ever from the window's thread), never in a message box: the read ends
// at a moment the user did not choose.
TEST(CertificateListReading, AnErrorWhileReadingIsToldOnceInTheNewsBar)
{
    HeldWindow h(form8060_4());
    h.makeKestmoreUnreadable();
    MainWindow& w = h.f.startWhileTheListIsRead();
    runCommand(w, "New"); // superseded: its error is never told
    EXPECT_TRUE(newsOf(w).texts().isEmpty());

    h.held.release();
    settle(w);
    ASSERT_EQ(newsOf(w).texts().size(), 1);
    EXPECT_TRUE(newsOf(w).texts()[0].contains("Kestmore.MDB"));
    EXPECT_TRUE(lines(w).isEmpty());

    runCommand(w, "New");
    settle(w);
    EXPECT_EQ(newsOf(w).texts().size(), 1);
    EXPECT_TRUE(h.f.messages.asked().empty());
}

// The user types on, without a pause, while the read of a list that cannot
// be read ends: every character lands in the box, and the bar tells what a
// message box told before, in the same words.
TEST(CertificateListReading, TypingGoesOnWhileAnUnreadableListIsTold)
{
    HeldWindow h(form8060_4());
    h.makeKestmoreUnreadable();
    MainWindow& w = h.f.startWhileTheListIsRead();
    w.activateWindow();
    QWidget* box = sheetOf(w).box(1).widget();
    box->setFocus();
    QString typed;
    const auto type = [&](char key) {
        QTest::keyClick(QApplication::focusWidget(), key);
        typed += QLatin1Char(key);
        QTest::qWait(1); // what the window has to do meanwhile is done
    };
    for (const char key : {'S', 'M', 'I'})
        type(key);
    h.held.release();
    // Typing goes on until the read has ended and a little after.
    const QByteArray rest = "TH JOHN QUINCY ADAMS";
    for (qsizetype i = 0; i < rest.size(); ++i) {
        type(rest[i]);
        if (i == rest.size() - 4) {
            ASSERT_TRUE(QTest::qWaitFor([&w] { return !listOf(w).anyReadRunning(); }, 30'000));
        }
    }
    settle(w);

    EXPECT_EQ(sheetOf(w).box(1).text(), typed);
    EXPECT_EQ(QApplication::focusWidget(), box);
    EXPECT_TRUE(h.f.messages.asked().empty());
    const QString file = h.kestmore.filePath("Kestmore.MDB");
    const QStringList told = newsOf(w).texts();
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].startsWith("The Form 8710-1 database " + file + " could not be opened:\n"))
        << told[0].toStdString();
    EXPECT_TRUE(told[0].endsWith("\n\nThe list of applications stays empty."));
    EXPECT_TRUE(partOf<QWidget>(w, "NewsBar").isVisible());
}

TEST(CertificateListReading, TheProgramEndsWhileAReadIsHeld)
{
    HeldWindow h(form8060_4());
    MainWindow& w = h.f.startWhileTheListIsRead();
    ASSERT_TRUE(listOf(w).anyReadRunning());
    w.endProgram(MainWindow::Positions::Discard);
    EXPECT_TRUE(w.hasEnded());
    // The read goes on only when its file is opened; ending waits for it and
    // drops what it read.
    std::thread opener([&h] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        h.held.release();
    });
    h.f.window.reset();
    opener.join();
    QApplication::processEvents();
    EXPECT_TRUE(h.f.messages.asked().empty());
}

} // namespace
} // namespace formdesk::test
