// A file is read whole through a copy made a few pages at a time, so that
// other desks' saves need not wait for the check; the state of the file the
// copy was taken at is what a later start compares with.
#include "core/db/sqlite/whole_file_damage.h"
#include "support/sqlite_fixture.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <ostream>
#include <sqlite3.h>
#include <sys/stat.h>

namespace formdesk {

void PrintTo(const FileStamp& stamp, std::ostream* out)
{
    *out << "{size " << stamp.size << ", written " << stamp.modifiedNs << " ns, commit "
         << stamp.commits << '}';
}

namespace {

using test::OtherConnection;

// Pages copied in one step: a file of the rows below takes hundreds.
constexpr int kFewPages = 4;

// Forms.MDB in `dir`: two hundred rows too long for a page each, last
// written long ago.
QString formsFile(const QTemporaryDir& dir)
{
    const QString path = dir.filePath(QStringLiteral("Forms.MDB"));
    test::createDatabase(
        path, QStringLiteral("CREATE TABLE t (a TEXT, b TEXT);"
                             "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM "
                             "n WHERE i < 200) INSERT INTO t SELECT 'row ' || i, "
                             "printf('%.5000c', 'x') FROM n;"));
    test::dateBack(path);
    return path;
}

int modeOf(const QString& path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0
               ? static_cast<int>(info.st_mode & 07777)
               : -1;
}

QStringList filesIn(const QTemporaryDir& dir)
{
    return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
}

// Another desk's save while the copy is half made changes pages already
// copied: the copy starts over, so that it is no mix of two states (which
// would read as damage), and what it finds is that of the file as saved.
TEST(WholeFileCopy, AnotherDesksSaveDuringTheCopyStartsItOverAndIsWhatIsChecked)
{
    struct Case {
        const char* what;
        bool damageTheSavedRow;
    };
    for (const Case& c : {Case{"a save", false}, Case{"a save whose row is then damaged", true}}) {
        SCOPED_TRACE(c.what);
        const QTemporaryDir dir;
        const QTemporaryDir copies;
        const QString path = formsFile(dir);
        int steps = 0;
        std::optional<FileStamp> saved;
        const auto saveOnce = [&] {
            if (++steps != 1)
                return;
            OtherConnection(path).execute(
                QStringLiteral("UPDATE t SET b = printf('%.7000c', 'y') WHERE rowid % 2 = 0;"
                               "INSERT INTO t VALUES ('new', printf('%.6000c', 'z'));"));
            if (c.damageTheSavedRow) {
                EXPECT_GT(test::damageOverflowOfRow(path, QStringLiteral("t"), 201), 0);
            }
            test::dateBack(path);
            saved = sqliteFileStamp(path);
        };

        const WholeFileFinding finding = checkSqliteFileWhole(
            path, {},
            {.folder = copies.path(), .pagesPerStep = kFewPages, .betweenSteps = saveOnce});

        ASSERT_GT(steps, 1);
        ASSERT_TRUE(saved.has_value());
        if (c.damageTheSavedRow) {
            ASSERT_TRUE(finding.damage.has_value());
            EXPECT_EQ(finding.damage->number(), dberr::Damaged);
            EXPECT_EQ(finding.damage->path(), path);
            EXPECT_EQ(finding.intactAt, std::nullopt);
        } else {
            EXPECT_EQ(finding.damage, std::nullopt) << finding.damage->what();
            EXPECT_EQ(finding.intactAt, saved);
        }
        EXPECT_EQ(filesIn(copies), QStringList());
    }
}

// The copy may hold any form of the office: only its owner may read it, and
// it is gone after the check, however the check ends.
TEST(WholeFileCopy, TheCopyIsItsOwnersOnlyAndGoesAfterTheCheckEvenAStoppedOne)
{
    for (const bool stopped : {false, true}) {
        SCOPED_TRACE(stopped ? "stopped" : "to its end");
        const QTemporaryDir dir;
        const QTemporaryDir copies;
        const QString path = formsFile(dir);
        std::stop_source stop;
        // The mode of each file in the folder, at each look between steps.
        QList<int> modes;
        int looks = 0;
        const auto look = [&] {
            ++looks;
            for (const QString& file : filesIn(copies))
                modes << modeOf(copies.filePath(file));
            if (stopped)
                stop.request_stop();
        };

        const WholeFileFinding finding = checkSqliteFileWhole(
            path, stop.get_token(),
            {.folder = copies.path(), .pagesPerStep = kFewPages, .betweenSteps = look});

        ASSERT_GT(looks, 0);
        EXPECT_EQ(modes, QList<int>(looks, 0600));
        EXPECT_EQ(filesIn(copies), QStringList());
        EXPECT_EQ(finding.damage, std::nullopt);
        // A stopped check read nothing to remember.
        EXPECT_EQ(finding.intactAt.has_value(), !stopped);
    }
}

// No room for a copy (here, no folder for it): the file is read where it is,
// as it was before copies were made.
TEST(WholeFileCopy, AFileThatCannotBeCopiedIsReadWhereItIs)
{
    for (const bool damaged : {false, true}) {
        SCOPED_TRACE(damaged ? "damaged" : "intact");
        const QTemporaryDir dir;
        const QString path = formsFile(dir);
        if (damaged) {
            ASSERT_GT(test::damageOverflowOfRow(path, QStringLiteral("t"), 100), 0);
            test::dateBack(path);
        }
        const std::optional<FileStamp> before = sqliteFileStamp(path);

        const WholeFileFinding finding =
            checkSqliteFileWhole(path, {},
                                 {.folder = dir.filePath(QStringLiteral("missing")),
                                  .pagesPerStep = kFewPages,
                                  .betweenSteps = {}});

        ASSERT_EQ(finding.damage.has_value(), damaged);
        if (damaged) {
            EXPECT_EQ(finding.damage->path(), path);
        }
        EXPECT_EQ(finding.intactAt, damaged ? std::nullopt : before);
    }
}

// A commit is told by SQLite's count of commits even where the file's size
// and time stay as they were (a share that keeps whole seconds); a state is
// not told at all where a later one could look the same.
TEST(FileStamp, TellsEveryCommitAndNoStateALaterOneCouldLookLike)
{
    const QTemporaryDir dir;
    const QString path = formsFile(dir);
    const std::optional<FileStamp> before = sqliteFileStamp(path);
    ASSERT_TRUE(before.has_value());
    EXPECT_EQ(sqliteFileStamp(path), before);

    OtherConnection(path).execute(QStringLiteral("UPDATE t SET a = 'ROW 1' WHERE rowid = 1"));
    EXPECT_EQ(sqliteFileStamp(path), std::nullopt) << "just written";
    test::dateBack(path);
    const std::optional<FileStamp> after = sqliteFileStamp(path);
    ASSERT_TRUE(after.has_value());
    EXPECT_EQ(after->size, before->size);
    EXPECT_EQ(after->modifiedNs, before->modifiedNs);
    EXPECT_NE(after, before);

    OtherConnection(path).execute(QStringLiteral("PRAGMA journal_mode = WAL"));
    test::dateBack(path);
    EXPECT_EQ(sqliteFileStamp(path), std::nullopt) << "in write-ahead mode";

    const QString text = dir.filePath(QStringLiteral("Notes.txt"));
    test::writeBytes(text, QByteArray(4096, 'n'));
    test::dateBack(text);
    EXPECT_EQ(sqliteFileStamp(text), std::nullopt) << "no SQLite file";
}

} // namespace
} // namespace formdesk
