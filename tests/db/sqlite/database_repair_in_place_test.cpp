#include "core/db/database.h"
#include "core/db/error_texts.h"
#include "support/sqlite_fixture.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>

namespace formdesk {
namespace {

using Rows = std::vector<std::vector<QVariant>>;

const QString kFormsSchema = QString::fromUtf8(R"sql(
    CREATE TABLE "Forms" ("ID" INTEGER, "Name" TEXT);
    WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400)
        INSERT INTO "Forms" SELECT i, printf('Applicant %070d', i) FROM n;
    CREATE TABLE "Other" ("Note" TEXT);
    INSERT INTO "Other" VALUES ('kept');
)sql");

QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

struct stat statOf(const QString& path)
{
    struct stat info {};
    ::stat(QFile::encodeName(path).constData(), &info);
    return info;
}

QStringList schemaNames(const QString& path)
{
    return test::OtherConnection(path).column(
        QStringLiteral("SELECT type || ' ' || name FROM sqlite_master ORDER BY type, name"));
}

// Schema text is written as a crafted file would hold it: SQLite itself
// never stores such text.
void craftSchema(const QString& path, const QString& name, const QString& sql)
{
    test::OtherConnection connection(path);
    connection.execute(QStringLiteral("PRAGMA writable_schema = ON"));
    connection.execute(
        QStringLiteral("UPDATE sqlite_master SET sql = '%1' WHERE name = '%2'")
            .arg(QString(sql).replace(QLatin1Char('\''), QStringLiteral("''")), name));
}

void addSchemaEntry(const QString& path, const QString& type, const QString& name,
                    const QString& sql)
{
    test::OtherConnection connection(path);
    connection.execute(QStringLiteral("PRAGMA writable_schema = ON"));
    connection.execute(
        QStringLiteral("INSERT INTO sqlite_master VALUES ('%1', '%2', 'Forms', 0, "
                       "'%3')")
            .arg(type, name, QString(sql).replace(QLatin1Char('\''), QStringLiteral("''"))));
}

// The content goes into the damaged file itself: a connection another
// program opened before the repair reads the rebuilt rows, and the file keeps
// its inode, permissions and group.
TEST(DatabaseRepairInPlace, CopiesIntoTheFileItselfSoOpenConnectionsSeeTheRepair)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Office.MDB"));
    test::createDatabase(path, kFormsSchema);
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner |
                                                QFile::ReadGroup | QFile::WriteGroup));
    test::damageLeafPageOf(path, QStringLiteral("Forms"));
    const struct stat before = statOf(path);
    test::OtherConnection otherDesk(path);
    ASSERT_EQ(otherDesk.column(QStringLiteral("SELECT Note FROM Other")), QStringList{"kept"});

    const RepairReport report = Database::repair(path, ReplaceConsent());

    ASSERT_EQ(report.outcome, RepairReport::Outcome::Repaired);
    const struct stat after = statOf(path);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(after.st_gid, before.st_gid);
    EXPECT_EQ(otherDesk.column(QStringLiteral("PRAGMA quick_check")), QStringList{"ok"});
    const int rows =
        otherDesk.column(QStringLiteral("SELECT count(*) FROM Forms")).value(0).toInt();
    EXPECT_GT(rows, 0);
    EXPECT_LT(rows, 400);
    otherDesk.execute(QStringLiteral("INSERT INTO Other VALUES ('after')"));
    EXPECT_EQ(test::OtherConnection(path).column(QStringLiteral("SELECT Note FROM Other")),
              (QStringList{"kept", "after"}));
    EXPECT_EQ(filesIn(dir.path()),
              (QStringList{QStringLiteral("Office.MDB"), QFileInfo(report.keptCopy).fileName()}));
}

// Two programs that meet the damage at once: one repairs, the other finds
// the file repaired and leaves it.
TEST(DatabaseRepairInPlace, TwoProgramsRepairingAtOnceMakeOneRepair)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Office.MDB"));
    test::createDatabase(path, kFormsSchema);
    test::damageLeafPageOf(path, QStringLiteral("Forms"));

    RepairReport first;
    RepairReport second;
    std::thread other([&] { second = Database::repair(path, ReplaceConsent()); });
    first = Database::repair(path, ReplaceConsent());
    other.join();

    std::vector<RepairReport::Outcome> outcomes{first.outcome, second.outcome};
    std::sort(outcomes.begin(), outcomes.end());
    EXPECT_EQ(outcomes,
              (std::vector<RepairReport::Outcome>{RepairReport::Outcome::Repaired,
                                                  RepairReport::Outcome::AlreadyRepaired}));
    EXPECT_EQ(filesIn(dir.path()).size(), 2) << filesIn(dir.path()).join(' ').toStdString();
    EXPECT_EQ(test::OtherConnection(path).column(QStringLiteral("PRAGMA integrity_check")),
              QStringList{"ok"});
}

// Schema text of a damaged file never runs as it stands: whatever it would
// do besides creating its one table (or index) is refused, and views and
// triggers are not made again.
TEST(DatabaseRepairInPlace, CraftedSchemaTextCannotAttachDropOrWriteElsewhere)
{
    const struct {
        const char* what;
        QString entry; // the name whose text is replaced, or a new entry
        QString type;
        QString sql;
        QStringList expectedSchema;
    } cases[] = {
        {"a table statement followed by ATTACH",
         "Other",
         "",
         "CREATE TABLE Other (Note TEXT); ATTACH 'elsewhere.db' AS e",
         {"table Forms"}},
        {"a table statement followed by DROP",
         "Other",
         "",
         "CREATE TABLE Other (Note TEXT); DROP TABLE Forms",
         {"table Forms"}},
        {"a table made from another table's rows",
         "Other",
         "",
         "CREATE TABLE Other AS SELECT * FROM Forms",
         {"table Forms"}},
        {"a temporary table", "Other", "", "CREATE TEMP TABLE Other (Note TEXT)", {"table Forms"}},
        {"a trigger that would empty the forms",
         "Wipe",
         "trigger",
         "CREATE TRIGGER Wipe AFTER INSERT ON Other BEGIN DELETE FROM Forms; END",
         {"table Forms", "table Other"}},
        {"a view",
         "Everything",
         "view",
         "CREATE VIEW Everything AS SELECT * FROM Forms",
         {"table Forms", "table Other"}},
        {"an index statement followed by ATTACH",
         "FormsByName",
         "index",
         "CREATE INDEX FormsByName ON Forms (Name); ATTACH 'elsewhere.db' AS e",
         {"table Forms", "table Other"}},
        {"an index of its own",
         "FormsByName",
         "index",
         "CREATE INDEX FormsByName ON Forms (Name)",
         {"index FormsByName", "table Forms", "table Other"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Office.MDB"));
        test::createDatabase(path, kFormsSchema);
        test::damageLeafPageOf(path, QStringLiteral("Forms"));
        if (c.type.isEmpty())
            craftSchema(path, c.entry, c.sql);
        else
            addSchemaEntry(path, c.type, c.entry, c.sql);

        const RepairReport report = Database::repair(path, ReplaceConsent());

        ASSERT_EQ(report.outcome, RepairReport::Outcome::Repaired);
        EXPECT_EQ(schemaNames(path), c.expectedSchema);
        EXPECT_EQ(filesIn(dir.path()), (QStringList{QStringLiteral("Office.MDB"),
                                                    QFileInfo(report.keptCopy).fileName()}));
        EXPECT_GT(test::OtherConnection(path)
                      .column(QStringLiteral("SELECT count(*) FROM Forms"))
                      .value(0)
                      .toInt(),
                  0);
    }
}

// A delivered file gets the delivered table, whatever its damaged schema
// says; a row the delivered table refuses is counted, and the notice names
// the count and the bytes that could not be read.
TEST(DatabaseRepairInPlace, DeliveredFileGetsItsDeliveredTablesAndTheNoticeCountsWhatWasLost)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Varnick.MDB"));
    test::createDatabase(path, QString::fromUtf8(R"sql(
        CREATE TABLE "Certificates" ("RowKey" TEXT, "AppName" TEXT, "Stray" TEXT);
        INSERT INTO "Certificates" VALUES ('not a number', 'Refused', 'x');
        WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300)
            INSERT INTO "Certificates" SELECT i, printf('Applicant %070d', i), 'x' FROM n;
        CREATE TABLE "Padding" ("Text" TEXT);
        WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300)
            INSERT INTO "Padding" SELECT printf('%080d', i) FROM n;
    )sql"));
    const int page = test::damageLeafPageOf(path, QStringLiteral("Padding"));
    ASSERT_GT(page, 1);

    const RepairReport report = Database::repair(path, ReplaceConsent());

    ASSERT_EQ(report.outcome, RepairReport::Outcome::Repaired);
    test::OtherConnection check(path);
    EXPECT_EQ(check.column(QStringLiteral("SELECT name FROM pragma_table_info('Certificates') "
                                          "WHERE name IN ('RowKey', 'Stray', 'Expires')")),
              (QStringList{"RowKey", "Expires"}));
    EXPECT_EQ(check.column(QStringLiteral("SELECT count(*) FROM Certificates")),
              QStringList{"300"});
    EXPECT_EQ(check.column(QStringLiteral("SELECT count(*) FROM CompanyInfo")), QStringList{"0"});
    ASSERT_EQ(report.refused.size(), 1u);
    EXPECT_EQ(report.refused[0].table, QStringLiteral("Certificates"));
    EXPECT_EQ(report.refused[0].count, 1);
    const qint64 damagedFrom = qint64(page - 1) * 4096;
    bool named = false;
    for (const RepairReport::ByteRange& range : report.unreadable)
        named = named || (range.from <= damagedFrom && damagedFrom < range.to);
    EXPECT_TRUE(named);
    const QString notice = repairNotice(path, report);
    EXPECT_TRUE(notice.contains(QStringLiteral("1 in Certificates"))) << notice.toStdString();
    EXPECT_TRUE(
        notice.contains(QStringLiteral("%1 to %2").arg(damagedFrom).arg(damagedFrom + 4095)))
        << notice.toStdString();
}

// A file whose first page SQLite refuses cannot be written through SQLite:
// it is replaced under its name, but only when the user agrees (every
// program on every desk closed), and the new file keeps its permissions.
TEST(DatabaseRepairInPlace, AFileThatCannotBeOpenedIsReplacedOnlyWhenTheUserAgrees)
{
    for (const bool agree : {false, true}) {
        SCOPED_TRACE(agree ? "repair now" : "not now");
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Office.MDB"));
        test::createDatabase(path, kFormsSchema);
        QByteArray bytes = test::readBytes(path);
        bytes[16] = '\x12'; // a page size no file has
        bytes[17] = '\x34';
        test::writeBytes(path, bytes);
        ASSERT_TRUE(
            QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
        QStringList asked;

        const RepairReport report = Database::repair(path, [&](const QString& file) {
            asked << file;
            return agree;
        });

        EXPECT_EQ(asked, QStringList{path});
        if (!agree) {
            EXPECT_EQ(report.outcome, RepairReport::Outcome::Declined);
            EXPECT_EQ(test::readBytes(path), bytes);
            EXPECT_EQ(filesIn(dir.path()), QStringList{QStringLiteral("Office.MDB")});
            continue;
        }
        ASSERT_EQ(report.outcome, RepairReport::Outcome::Repaired);
        EXPECT_EQ(test::readBytes(report.keptCopy), bytes);
        test::OtherConnection check(path);
        EXPECT_EQ(check.column(QStringLiteral("SELECT count(*) FROM Forms")), QStringList{"400"});
        EXPECT_EQ(statOf(path).st_mode & 0777, 0640u);
    }
}

// Whatever page size a file was made with, a file whose header SQLite
// refuses gets its rows back: the header is mended for the file's own page
// size, not for the first one under which the schema can be read. A header
// SQLite will not write through (an unknown write version) is replaced too.
TEST(DatabaseRepairInPlace, AnyDamagedHeaderIsMendedForThePageSizeTheFileWasMadeWith)
{
    const struct {
        const char* what;
        int pageSize;
        std::vector<int> overwritten; // offsets in the header
    } cases[] = {
        {"the page size of a file of small pages", 512, {16, 17}},
        {"every field the mending puts in, in a file of the largest pages",
         65536,
         {16, 17, 18, 19, 20, 21, 22, 23, 28, 29, 30, 31}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Office.MDB"));
        test::createDatabase(path, QStringLiteral("PRAGMA page_size = %1;").arg(c.pageSize) +
                                       kFormsSchema);
        QByteArray bytes = test::readBytes(path);
        for (const int offset : c.overwritten)
            bytes[offset] = '\x7f';
        test::writeBytes(path, bytes);

        const RepairReport report = Database::repair(path, [](const QString&) { return true; });

        ASSERT_EQ(report.outcome, RepairReport::Outcome::Repaired);
        EXPECT_EQ(test::readBytes(report.keptCopy), bytes);
        test::OtherConnection check(path);
        EXPECT_EQ(check.column(QStringLiteral("SELECT count(*) || ' ' || max(ID) FROM Forms")),
                  QStringList{QStringLiteral("400 400")});
        EXPECT_EQ(check.column(QStringLiteral("SELECT Note FROM Other")),
                  QStringList{QStringLiteral("kept")});
    }
}

} // namespace
} // namespace formdesk

namespace formdesk {
namespace {

// A file put under the name while a program has the old one open (a repair
// that had to replace it): the program's next store goes into the new file.
TEST(ReplacedFile, TheNextStoreGoesIntoTheFileUnderTheName)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Office.MDB"));
    const QString replacement = dir.filePath(QStringLiteral("Replacement.MDB"));
    test::createDatabase(path, QStringLiteral("CREATE TABLE Forms (Name TEXT); "
                                              "INSERT INTO Forms VALUES ('old file');"));
    test::createDatabase(replacement, QStringLiteral("CREATE TABLE Forms (Name TEXT); "
                                                     "INSERT INTO Forms VALUES ('new file');"));
    const auto db = Database::open(path);
    const auto forms = db->openTable(QStringLiteral("Forms"));
    std::filesystem::rename(QFile::encodeName(replacement).toStdString(),
                            QFile::encodeName(path).toStdString());

    forms->addNew();
    forms->setValue(QStringLiteral("Name"), QStringLiteral("stored"));
    forms->update();
    {
        Transaction transaction(*db);
        const auto more = db->openTable(QStringLiteral("Forms"));
        more->addNew();
        more->setValue(QStringLiteral("Name"), QStringLiteral("in a transaction"));
        more->update();
        transaction.commit();
    }

    EXPECT_EQ(test::OtherConnection(path).column(QStringLiteral("SELECT Name FROM Forms")),
              (QStringList{"new file", "stored", "in a transaction"}));
}

} // namespace
} // namespace formdesk
