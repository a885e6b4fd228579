// Both programs write one activity log, at the same moment.
#include "activity/activity_log_fixture.h"

#include "core/activity/activity_log.h"
#include "core/platform/program_folder.h"
#include "support/fixed_clock.h"
#include "support/sqlite_fixture.h"

#include <QTemporaryDir>

#include <chrono>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace formdesk {
namespace {

const QDate kDay(2024, 6, 15);

// Examiner and applicant names and the aircraft type are unique for each program and form. For
// example, program 1, form 7 gets type "Type 1-7", which the final check reads back.
LogEntry entryOf(int program, int form)
{
    LogEntry entry;
    entry.key = {QStringLiteral("Examiner %1").arg(program), QStringLiteral("06-15-2024"),
                 QStringLiteral("Applicant %1").arg(form)};
    entry.details.aircraftType = QStringLiteral("Type %1-%2").arg(program).arg(form);
    entry.details.examDate = entry.key.examDate;
    return entry;
}

// One program's run: its own log, one save after another. 0 when every
// save was stored.
int storeForms(const QString& file, int program, int forms)
{
    // Runs in a forked child. Any exception becomes exit code 1, so a failed save reaches the
    // parent through the exit status.
    try {
        const test::FixedClock clock(kDay);
        const auto log = ActivityLog::open(file, clock);
        for (int form = 0; form < forms; ++form)
            log->store(entryOf(program, form), test::rulesOf(test::kCertificate),
                       QStringLiteral("Y"));
        return 0;
    } catch (...) {
        return 1;
    }
}

TEST(ActivityLogSharing, TwoProgramsSavingAtOnceLoseNoRow)
{
    constexpr int kPrograms = 2;
    constexpr int kFormsEach = 300;
    // No connection to the file is open while the programs start.
    const QTemporaryDir folder;
    const QString path = test::createActivityLog(folder.filePath(datafile::activityLog));
    std::vector<pid_t> programs;
    for (int program = 0; program < kPrograms; ++program) {
        const pid_t pid = fork();
        ASSERT_NE(pid, -1);
        // The child leaves with _exit, which skips the atexit handlers and stdio flushing it
        // inherited from the parent test process.
        if (pid == 0)
            _exit(storeForms(path, program, kFormsEach));
        programs.push_back(pid);
    }
    for (const pid_t pid : programs) {
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    }

    // Two programs of 300 saves each must leave 600 rows.
    EXPECT_EQ(test::OtherConnection(path).column(QStringLiteral("SELECT count(*) FROM Activity")),
              QStringList{QString::number(kPrograms * kFormsEach)});
    const test::FixedClock clock(kDay);
    const auto log = ActivityLog::open(path, clock);
    for (int program = 0; program < kPrograms; ++program)
        for (int form = 0; form < kFormsEach; ++form) {
            const LogEntry entry = entryOf(program, form);
            // Each row must be found by its own key and carry its own aircraft type, which shows
            // that no save overwrote another.
            const auto texts = log->panelTexts(entry.key);
            ASSERT_TRUE(texts && !texts->empty()) << program << '/' << form;
            EXPECT_EQ(texts->front().text, entry.details.aircraftType);
        }
}

TEST(ActivityLogSharing, ASaveWaitsWhileTheOtherProgramWrites)
{
    test::LogFile file;
    // A second connection takes the write lock with BEGIN IMMEDIATE and holds an uncommitted row.
    // The thread commits that row after 300 ms.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.path().toUtf8().constData(), &other), SQLITE_OK);
    sqlite3_busy_timeout(other, 5000);
    ASSERT_EQ(sqlite3_exec(other,
                           "BEGIN IMMEDIATE; INSERT INTO Activity (Examiner) VALUES ('other')",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    std::thread otherProgram([other] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    });

    // This save starts while the lock is held and must wait for the commit rather than fail. The
    // expected order, other then Smith, shows it was written after the commit.
    file.log().store(test::ordinaryEntry(), test::rulesOf(test::kCertificate), QStringLiteral("Y"));
    otherProgram.join();
    sqlite3_close(other);

    EXPECT_EQ(file.column(QStringLiteral("SELECT Examiner FROM Activity ORDER BY RowKey")),
              (QStringList{"other", "Smith"}));
}

} // namespace
} // namespace formdesk
