#include "core/db/database.h"
#include "support/sqlite_fixture.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace formdesk {
namespace {

using Rows = std::vector<std::vector<QVariant>>;

// Two tables over many pages, an index, a view, and a trigger that would add
// rows to "Activity" if it fired while rows are copied.
const QString kSchema = QString::fromUtf8(R"sql(
    CREATE TABLE "Forms" ("ID" INTEGER, "Name" TEXT, "Issued" DATE);
    CREATE INDEX "FormsByName" ON "Forms" ("Name");
    CREATE TABLE "Activity" ("Examiner" TEXT, "Result" TEXT);
    WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400)
        INSERT INTO "Forms" SELECT i, printf('Applicant %070d', i),
                                   date('2003-01-01', '+' || i || ' days') FROM n;
    WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300)
        INSERT INTO "Activity" SELECT printf('Examiner %060d', i), 'Y' FROM n;
    CREATE VIEW "Passed" AS SELECT * FROM "Activity" WHERE "Result" = 'Y';
    CREATE TRIGGER "LogForm" AFTER INSERT ON "Forms"
        BEGIN INSERT INTO "Activity" VALUES (NEW."Name", 'added'); END;
)sql");

const QStringList kTables = {QStringLiteral("Forms"), QStringLiteral("Activity")};

Rows allRows(const QString& path, const QString& table)
{
    test::OtherConnection connection(path);
    return connection.rows(QStringLiteral("SELECT rowid, * FROM \"%1\" ORDER BY rowid").arg(table));
}

Rows schemaOf(const QString& path)
{
    test::OtherConnection connection(path);
    return connection.rows(
        QStringLiteral("SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY name"));
}

// The rows of `original` that the damaged file still gives, as it gives them,
// when asked for each one by its row id. A file shorter than its header says
// can only be read with the schema writable.
Rows readableRows(const QString& damaged, const QString& table, const Rows& original)
{
    test::OtherConnection connection(damaged);
    connection.execute(QStringLiteral("PRAGMA writable_schema = ON"));
    Rows readable;
    for (const auto& row : original) {
        const auto found =
            connection.firstRow(QStringLiteral("SELECT rowid, * FROM \"%1\" WHERE rowid = %2")
                                    .arg(table, row.at(0).toString()));
        if (found)
            readable.push_back(*found);
    }
    return readable;
}

// The schema without views and triggers: a repair does not make those
// again, as their text would run later on every save.
Rows tablesAndIndexesOf(const QString& path)
{
    Rows kept;
    for (const auto& entry : schemaOf(path))
        if (entry.at(0) == QStringLiteral("table") || entry.at(0) == QStringLiteral("index"))
            kept.push_back(entry);
    return kept;
}

QStringList filesIn(const QTemporaryDir& dir)
{
    return QDir(dir.path()).entryList(QDir::Files, QDir::Name);
}

struct Damage {
    const char* name;
    std::function<void(const QString& path)> apply;
};

TEST(DatabaseRepair, RebuildsTheSchemaAndEveryReadableRowAndKeepsTheDamagedBytes)
{
    const Damage damages[] = {
        {"garbage over a data page",
         [](const QString& p) { test::damageLeafPageOf(p, QStringLiteral("Forms")); }},
        {"file cut short",
         [](const QString& p) {
             const QByteArray bytes = test::readBytes(p);
             test::writeBytes(p, bytes.left(bytes.size() * 3 / 4));
         }},
    };
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.name);
        QTemporaryDir dir;
        // A file the programs do not deliver: its own tables are rebuilt.
        const QString path = dir.filePath(QStringLiteral("Office.MDB"));
        test::createDatabase(path, kSchema);
        const Rows schema = tablesAndIndexesOf(path);
        std::map<QString, Rows> original;
        for (const QString& table : kTables)
            original[table] = allRows(path, table);

        damage.apply(path);
        const QFile::Permissions permissions = QFileInfo(path).permissions();
        const QByteArray damagedBytes = test::readBytes(path);
        std::map<QString, Rows> readable;
        for (const QString& table : kTables)
            readable[table] = readableRows(path, table, original[table]);
        ASSERT_LT(readable["Forms"].size() + readable["Activity"].size(), 700u)
            << "the damage must cost rows";
        ASSERT_GT(readable["Forms"].size(), 0u);
        test::writeBytes(path + QStringLiteral("-journal"), "left over");

        QString kept;
        ASSERT_TRUE(Database::repair(dir.filePath(QStringLiteral("office.mdb")), &kept));

        EXPECT_TRUE(QRegularExpression(QRegularExpression::escape(path) +
                                       QStringLiteral("\\.damaged-\\d{8}-\\d{6}$"))
                        .match(kept)
                        .hasMatch())
            << kept.toStdString();
        EXPECT_EQ(test::readBytes(kept), damagedBytes);
        EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral("-journal")));
        EXPECT_EQ(filesIn(dir),
                  (QStringList{QFileInfo(path).fileName(), QFileInfo(kept).fileName(),
                               QFileInfo(kept).fileName() + QStringLiteral("-journal")}));

        EXPECT_EQ(schemaOf(path), schema);
        for (const QString& table : kTables)
            EXPECT_EQ(allRows(path, table), readable[table]) << table.toStdString();
        const auto db = Database::open(path);
        EXPECT_EQ(db->openTable(QStringLiteral("Forms"))->recordCount(),
                  static_cast<int>(readable["Forms"].size()));
        test::OtherConnection check(path);
        EXPECT_EQ(check.column(QStringLiteral("PRAGMA integrity_check")), QStringList{"ok"});
        // The content went into the file itself: it keeps its permissions.
        EXPECT_EQ(QFileInfo(path).permissions(), permissions);
    }
}

// The last 10 rows were deleted: their row ids must not be given out again.
const QString kAutoincrementSchema = QString::fromUtf8(R"sql(
    CREATE TABLE "Activity" ("RowKey" INTEGER PRIMARY KEY AUTOINCREMENT, "Examiner" TEXT);
    WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300)
        INSERT INTO "Activity" ("Examiner") SELECT printf('Examiner %060d', i) FROM n;
    DELETE FROM "Activity" WHERE "RowKey" > 290;
)sql");

// Another desk in the middle of a save, in a process of its own (the locks
// of one process never keep each other out): its journal written, the
// file's reserved lock held (SQLite's byte after the pending byte). Once a
// repair is seen taking the file (its shared lock, SQLite's bytes after the
// reserved one, between its tries), or half a second later, the save ends:
// the journal goes, the lock with the process.
pid_t saveUnderWay(const QByteArray& file, const QByteArray& journal)
{
    int ready[2];
    if (::pipe(ready) != 0)
        return -1;
    const pid_t desk = ::fork();
    if (desk == 0) {
        const int held = ::open(file.constData(), O_RDWR);
        struct flock reserved {};
        reserved.l_type = F_WRLCK;
        reserved.l_whence = SEEK_SET;
        reserved.l_start = 0x40000001;
        reserved.l_len = 1;
        const int written = ::open(journal.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const char content[] = "a save in progress";
        const bool made = ::fcntl(held, F_SETLK, &reserved) == 0 &&
                          ::write(written, content, sizeof content) == sizeof content;
        ::close(written);
        const char go = made ? '1' : '0';
        if (::write(ready[1], &go, 1) == 1 && made) {
            // Seen, or half a second on: a slow build may take its shared
            // lock between two looks, and the repair is waiting by then.
            for (int look = 0; look < 2500; ++look) {
                struct flock shared {};
                shared.l_type = F_WRLCK;
                shared.l_whence = SEEK_SET;
                shared.l_start = 0x40000002;
                shared.l_len = 510;
                if (::fcntl(held, F_GETLK, &shared) == 0 && shared.l_type != F_UNLCK)
                    break;
                ::usleep(200);
            }
            ::unlink(journal.constData());
        }
        ::_exit(0);
    }
    char go = '0';
    const bool started = desk > 0 && ::read(ready[0], &go, 1) == 1 && go == '1';
    ::close(ready[0]);
    ::close(ready[1]);
    return started ? desk : -1;
}

// A journal beside the file while another desk saves is that desk's, live:
// only one still there once the repair holds the file is kept with the
// damaged bytes.
TEST(DatabaseRepair, KeepsNoJournalThatWentWhileItWaitedForTheFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Office.MDB"));
    test::createDatabase(path, kSchema);
    test::damageLeafPageOf(path, QStringLiteral("Forms"));
    const QString journal = path + QStringLiteral("-journal");
    const pid_t desk = saveUnderWay(QFile::encodeName(path), QFile::encodeName(journal));
    ASSERT_GT(desk, 0);

    QString kept;
    const bool repaired = Database::repair(path, &kept);
    ::kill(desk, SIGKILL); // in case the repair never came to the lock
    ::waitpid(desk, nullptr, 0);

    EXPECT_TRUE(repaired);
    EXPECT_FALSE(kept.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(kept + QStringLiteral("-journal")));
    EXPECT_EQ(filesIn(dir), (QStringList{QFileInfo(path).fileName(), QFileInfo(kept).fileName()}));
}

// The repair's own files are made in a folder of its owner's only, never
// under a name of their own in the shared folder.
TEST(DatabaseRepair, MakesItsWorkFilesInAFolderOfItsOwn)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Office.MDB"));
    test::createDatabase(path, kSchema);
    test::damageLeafPageOf(path, QStringLiteral("Forms"));
    const int watch = ::inotify_init1(IN_NONBLOCK);
    ::inotify_add_watch(watch, QFile::encodeName(dir.path()).constData(), IN_CREATE);

    QString kept;
    ASSERT_TRUE(Database::repair(path, &kept));

    QStringList made;
    alignas(inotify_event) char events[65536];
    for (ssize_t size; (size = ::read(watch, events, sizeof events)) > 0;)
        for (char* at = events; at < events + size;) {
            const auto* event = reinterpret_cast<const inotify_event*>(at);
            made << QString::fromLocal8Bit(event->name) +
                        QLatin1String(event->mask & IN_ISDIR ? "/" : "");
            at += sizeof(inotify_event) + event->len;
        }
    ::close(watch);
    // SQLite's own journal of the file, while the rebuilt pages are copied in.
    made.removeAll(QFileInfo(path).fileName() + QStringLiteral("-journal"));
    made.sort();
    ASSERT_EQ(made.size(), 2) << made.join(", ").toStdString();
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^\\.repairing-\\w+/$")).match(made[0]).hasMatch())
        << made[0].toStdString();
    EXPECT_EQ(made[1], QFileInfo(kept).fileName());
}

TEST(DatabaseRepair, RowIdsAnAutoincrementTableGaveOutStayGivenOut)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Office.MDB"));
    test::createDatabase(path, kAutoincrementSchema);
    const Rows schema = schemaOf(path);
    const QString sequences = QStringLiteral("SELECT name, seq FROM sqlite_sequence");
    const Rows givenOut = test::OtherConnection(path).rows(sequences);
    ASSERT_EQ(givenOut, (Rows{{QStringLiteral("Activity"), qlonglong(300)}}));
    test::damageLeafPageOf(path, QStringLiteral("Activity"));

    ASSERT_TRUE(Database::repair(path));

    EXPECT_EQ(schemaOf(path), schema);
    EXPECT_EQ(test::OtherConnection(path).rows(sequences), givenOut);
    EXPECT_EQ(test::OtherConnection(path).column(QStringLiteral("PRAGMA integrity_check")),
              QStringList{"ok"});
    const auto rs = Database::open(path)->openTable(QStringLiteral("Activity"));
    rs->addNew();
    rs->setValue(QStringLiteral("Examiner"), QStringLiteral("New"));
    rs->update();
    rs->setBookmark(rs->lastModified());
    EXPECT_EQ(rs->value(QStringLiteral("RowKey")), QVariant(qlonglong(301)));
}

TEST(DatabaseRepair, LeavesAFileWithNothingReadableAsItWas)
{
    const Damage damages[] = {
        {"text file", [](const QString& p) { test::writeBytes(p, "Name,Phone\nSmith,555\n"); }},
        {"empty file", [](const QString& p) { test::writeBytes(p, {}); }},
        {"header page overwritten",
         [](const QString& p) {
             test::createDatabase(p, kSchema);
             QByteArray bytes = test::readBytes(p);
             bytes.replace(0, 4096, QByteArray(4096, '\0'));
             test::writeBytes(p, bytes);
         }},
    };
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.name);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Varnick.MDB"));
        damage.apply(path);
        const QByteArray before = test::readBytes(path);
        QString kept = QStringLiteral("untouched");
        EXPECT_FALSE(Database::repair(path, &kept));
        EXPECT_EQ(kept, QStringLiteral("untouched"));
        EXPECT_EQ(test::readBytes(path), before);
        EXPECT_EQ(filesIn(dir), QStringList{QStringLiteral("Varnick.MDB")});
    }
    QTemporaryDir dir;
    EXPECT_FALSE(Database::repair(dir.filePath(QStringLiteral("Missing.MDB"))));
    EXPECT_TRUE(filesIn(dir).isEmpty());
}

// An Access file is intact, only not ours: repair must not even copy it.
TEST(DatabaseRepair, NeverTouchesAnAccessFile)
{
    const QString sample = test::accessSample(QStringLiteral("fixedTextTestV2000.mdb"));
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"Jet header", test::accessFileBytes("Jet")},
        {"ACE header", test::accessFileBytes("ACE")},
        {"real Jet 4 file", sample.isEmpty() ? QByteArray() : test::readBytes(sample)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.bytes.isEmpty()) {
            ADD_FAILURE() << "no Access samples at " << FORMDESK_ACCESS_SAMPLES;
            continue;
        }
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Varnick.MDB"));
        test::writeBytes(path, c.bytes);
        const auto folderWritten = [&] {
            return std::filesystem::last_write_time(QFile::encodeName(dir.path()).toStdString());
        };
        // A copy made and removed again shows only in the folder's time.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        const auto folderBefore = folderWritten();

        QString kept = QStringLiteral("untouched");
        EXPECT_FALSE(Database::repair(dir.filePath(QStringLiteral("varnick.mdb")), &kept));

        EXPECT_EQ(kept, QStringLiteral("untouched"));
        EXPECT_EQ(test::readBytes(path), c.bytes);
        EXPECT_EQ(filesIn(dir), QStringList{QStringLiteral("Varnick.MDB")});
        EXPECT_TRUE(folderWritten() == folderBefore) << "a file came and went beside it";
    }
}

} // namespace
} // namespace formdesk
