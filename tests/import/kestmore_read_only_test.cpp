#include "core/db/database.h"
#include "core/import/certificate_picker.h"
#include "forms/forms.h"
#include "support/kestmore_file.h"
#include "support/sqlite_fixture.h"
#include "support/window_fixture.h"
#include "support/window_parts.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace formdesk::test {
namespace {

QByteArray bytesOrNothing(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

// Leaves a journal beside the file as the companion program would after a
// crash in the middle of a change: the journal and the file are taken while
// the change is open.
void leaveHotJournal(const QString& path)
{
    QTemporaryDir scratch;
    const QString working = scratch.filePath(QStringLiteral("Kestmore.MDB"));
    QFile::copy(path, working);
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(working).constData(), &db);
    // A cache of one page makes SQLite write pages into the file before the
    // commit, after the journal is on the disk: the journal is then hot.
    sqlite3_exec(db,
                 "PRAGMA journal_mode = DELETE; PRAGMA cache_size = 1; BEGIN; "
                 "CREATE TABLE Filler (x); WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT "
                 "i + 1 FROM n WHERE i < 200) INSERT INTO Filler SELECT zeroblob(1000) FROM n;",
                 nullptr, nullptr, nullptr);
    const QByteArray journal = readBytes(working + QStringLiteral("-journal"));
    const QByteArray bytes = readBytes(working);
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    writeBytes(path, bytes);
    writeBytes(path + QStringLiteral("-journal"), journal);
}

// The companion program's file is only read: listing its applications and
// importing one leave its bytes and its journal mode as they were. A file
// that cannot be read without writing it is named, with what to do.
TEST(KestmoreReadOnly, ListingAndImportLeaveTheCompanionsFileAsItWas)
{
    enum class Kind { Plain, WriteAhead, HotJournal };
    const struct {
        const char* what;
        Kind kind;
        QStringList allowedBeside;
    } cases[] = {
        {"plain file", Kind::Plain, {}},
        {"write-ahead file", Kind::WriteAhead, {"Kestmore.MDB-shm", "Kestmore.MDB-wal"}},
        {"hot journal", Kind::HotJournal, {"Kestmore.MDB-journal"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WindowFixture f(form8060_4());
        QTemporaryDir kestmore;
        const QString file = kestmore.filePath(QStringLiteral("Kestmore.MDB"));
        ASSERT_TRUE(writeKestmore(file, {{"Doe, John", "123-45-6789"}}));
        if (c.kind == Kind::WriteAhead)
            OtherConnection(file).execute(QStringLiteral("PRAGMA journal_mode = WAL"));
        if (c.kind == Kind::HotJournal) {
            leaveHotJournal(file);
            ASSERT_TRUE(QFileInfo::exists(file + QStringLiteral("-journal")));
        }
        const QByteArray before = readBytes(file);
        const QByteArray journalBefore = bytesOrNothing(file + QStringLiteral("-journal"));
        f.folder.exec("Varnick.MDB", "UPDATE CompanyInfo SET Kestmore = 1");
        f.folder.exec("SETUPTAC.MDB", QString("INSERT INTO Setup (DataPath, Path8710) VALUES "
                                              "('%1', '%2/')")
                                          .arg(f.folder.asDataFolder(), kestmore.path()));

        MainWindow& w = f.start();
        if (c.kind != Kind::HotJournal) {
            ASSERT_GT(pickerOf(w).lineCount(), 0);
            emit comboOf(w)->activated(0);
            QApplication::processEvents();
        } else {
            // The list read behind the window tells in the news bar.
            EXPECT_TRUE(f.messages.asked().empty());
            ASSERT_EQ(newsOf(w).texts().size(), 1);
            const QString told = newsOf(w).texts().front();
            EXPECT_TRUE(told.contains(file)) << told.toStdString();
            EXPECT_TRUE(told.contains(QStringLiteral("Start the Form 8710-1 program once")))
                << told.toStdString();
            EXPECT_EQ(bytesOrNothing(file + QStringLiteral("-journal")), journalBefore);
        }
        f.window.reset();

        EXPECT_EQ(readBytes(file), before);
        QStringList expected = QStringList{QStringLiteral("Kestmore.MDB")};
        for (const QString& beside : filesIn(kestmore.path()))
            if (c.allowedBeside.contains(beside))
                expected << beside;
        expected.sort();
        EXPECT_EQ(filesIn(kestmore.path()), expected);
    }
}

// Another program that keeps one of the data files open in write-ahead mode:
// this program cannot turn the file back to its journal, names the file and
// writes nothing.
TEST(OwnDataFileInWriteAheadMode, IsNamedAndNotWritten)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Varnick.MDB"));
    createDatabase(path, QStringLiteral("CREATE TABLE Certificates (Name TEXT);"));
    OtherConnection otherProgram(path);
    ASSERT_EQ(otherProgram.column(QStringLiteral("PRAGMA journal_mode = WAL")), QStringList{"wal"});
    otherProgram.execute(QStringLiteral("INSERT INTO Certificates VALUES ('kept')"));

    try {
        Database::openDataFile(path);
        ADD_FAILURE() << "opened";
    } catch (const DbError& error) {
        EXPECT_EQ(error.number(), dberr::CannotOpen);
        EXPECT_TRUE(error.description().contains(path)) << error.description().toStdString();
        EXPECT_TRUE(error.description().contains(QStringLiteral("write-ahead")));
    }
    EXPECT_EQ(otherProgram.column(QStringLiteral("PRAGMA journal_mode")), QStringList{"wal"});
    EXPECT_EQ(otherProgram.column(QStringLiteral("SELECT Name FROM Certificates")),
              QStringList{"kept"});
}

} // namespace
} // namespace formdesk::test
