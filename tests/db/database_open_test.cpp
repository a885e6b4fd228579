/*
 * Tests how opening a data file reports failure: every failure carries a dberr number, the file's
 * stored path and a description naming it. Each case builds its file in a temporary folder, with
 * createDatabase or raw bytes, and opens it through openError, which hands back the thrown
 * DbError. Further tests cover case-insensitive file and table names, DataControl closing itself
 * after a failed refresh, and the Access header check. They also check that a failed open leaves
 * the disk as it was: no file created, links kept and Access bytes unchanged.
 */
#include "core/db/database.h"
#include "support/sqlite_fixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace formdesk {
namespace {

using test::createDatabase;

// Two tables with one row in Certificates; tests that need a valid small file use this.
const QString kSchema = QString::fromUtf8(R"sql(
    CREATE TABLE "Certificates" ("Txt(1)" TEXT, "AppName" TEXT);
    CREATE TABLE "CompanyInfo" ("Name" TEXT, "Kestmore" BOOLEAN);
    INSERT INTO "Certificates" VALUES ('1', 'Smith');
)sql");

// Enough rows that the table spans many pages.
const QString kManyRows = QString::fromUtf8(R"sql(
    CREATE TABLE "Forms" ("ID" INTEGER, "Name" TEXT);
    WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300)
        INSERT INTO "Forms" SELECT i, printf('Applicant %060d', i) FROM n;
)sql");

// openError takes the opener as a function, so these two wrappers choose between the general open
// and the data-file open.
std::unique_ptr<Database> openWhole(const QString& path)
{
    return Database::open(path);
}

std::unique_ptr<Database> openOwnDataFile(const QString& path)
{
    return Database::openDataFile(path);
}

// Returns the DbError the opener throws; an open that succeeds is recorded as a test failure
// instead.
DbError openError(const QString& path,
                  const std::function<std::unique_ptr<Database>(const QString&)>& open = openWhole)
{
    try {
        open(path);
    } catch (const DbError& error) {
        return error;
    }
    ADD_FAILURE() << "opened " << path.toStdString();
    // The zero-numbered error makes every later check on number and path fail, rather than
    // stopping the loop that called it.
    return DbError(0, {});
}

class DatabaseOpen : public ::testing::Test {
protected:
    QString pathOf(const QString& name) const { return dir.filePath(name); }

    QTemporaryDir dir;
};

// One way of spoiling a file: make writes or leaves the state at the path, and number is the dberr
// code the open must throw.
struct OpenFailure {
    const char* name;
    const char* fileName;
    std::function<void(const QString& path)> make;
    int number;
};

TEST_F(DatabaseOpen, FailuresAreNumberedAndNameTheFile)
{
    // A missing folder is InvalidPath while a missing file, or a folder in its place, is
    // FileNotFound; every kind of bad content is Damaged.
    const std::vector<OpenFailure> cases = {
        {"folder missing", "NoFolder/Varnick.MDB", [](const QString&) {}, dberr::InvalidPath},
        {"file missing", "Varnick.MDB", [](const QString&) {}, dberr::FileNotFound},
        {"a folder, not a file", "Varnick.MDB", [](const QString& p) { QDir().mkpath(p); },
         dberr::FileNotFound},
        {"text file", "Varnick.MDB",
         [](const QString& p) { test::writeBytes(p, "Name,Phone\nSmith,555\n"); }, dberr::Damaged},
        {"empty file", "Varnick.MDB", [](const QString& p) { test::writeBytes(p, {}); },
         dberr::Damaged},
        {"truncated", "Varnick.MDB",
         [](const QString& p) {
             createDatabase(p, kManyRows);
             const QByteArray bytes = test::readBytes(p);
             // Keeping only the first half of a many-page file leaves its header readable while
             // pages the schema points to are gone.
             test::writeBytes(p, bytes.left(bytes.size() / 2));
         },
         dberr::Damaged},
        {"damaged data page", "Varnick.MDB",
         [](const QString& p) {
             createDatabase(p, kManyRows);
             // Only one data page of Forms is spoiled, so the header and schema still read.
             test::damageLeafPageOf(p, QStringLiteral("Forms"));
         },
         dberr::Damaged},
    };
    for (const OpenFailure& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own folder so that one case's file or folder cannot change the next.
        QTemporaryDir caseDir;
        const QString path = caseDir.filePath(QString::fromLatin1(c.fileName));
        c.make(path);
        const DbError error = openError(path);
        EXPECT_EQ(error.number(), c.number);
        EXPECT_EQ(error.path(), path);
        EXPECT_TRUE(error.description().contains(path)) << error.description().toStdString();
        // Damaged descriptions must begin with the quoted path, which start-up reads back (see
        // DamagedFileIsNamedAsStored).
        if (c.number == dberr::Damaged) {
            EXPECT_TRUE(
                error.description().startsWith(QLatin1Char('\'') + path + QLatin1Char('\'')))
                << error.description().toStdString();
        }
        // Only FileNotFound cases check that nothing was created; for the folder case isFile is
        // still false because the folder is not a file.
        if (c.number != dberr::FileNotFound)
            continue;
        EXPECT_FALSE(QFileInfo(path).isFile()) << "open must never create a file";
    }
}

// What stands in a data file's place is said, so that the user can mend it.
TEST_F(DatabaseOpen, AFolderOrALinkToNothingInAFilesPlaceIsSaid)
{
    // The description says what stands at the path; for a dangling link it quotes the link's
    // target.
    const QString folder = pathOf("Varnick.MDB");
    QDir().mkpath(folder);
    EXPECT_TRUE(openError(folder).description().contains("a folder has its name"));
    const QString link = pathOf("8060Sum.MDB");
    ASSERT_TRUE(QFile::link(pathOf("moved/8060Sum.MDB"), link));
    const DbError error = openError(link);
    EXPECT_EQ(error.number(), dberr::FileNotFound);
    EXPECT_TRUE(error.description().contains("it is a link to '" + pathOf("moved/8060Sum.MDB") +
                                             "', which does not exist"))
        << error.description().toStdString();
    EXPECT_TRUE(QFileInfo(link).isSymLink()) << "open must leave the link alone";
}

// A column a file lacks is named with its table and file: the user learns
// which file is not the one expected.
TEST_F(DatabaseOpen, AMissingColumnNamesItsTableAndFile)
{
    const QString path = pathOf("Varnick.MDB");
    createDatabase(path, kSchema);
    // The unknown column is only reached by setValue after addNew, so the error comes from the
    // write, not the open.
    const auto rows = Database::open(path)->openTable(QStringLiteral("Certificates"));
    rows->addNew();
    try {
        rows->setValue(QStringLiteral("AppDOB"), QStringLiteral("1-2-03"));
        ADD_FAILURE() << "no error";
    } catch (const DbError& error) {
        EXPECT_EQ(error.number(), dberr::NoSuchField);
        EXPECT_EQ(error.path(), path);
        EXPECT_TRUE(error.description().contains("AppDOB"));
        EXPECT_TRUE(error.description().contains("Certificates"));
    }
}

TEST_F(DatabaseOpen, MatchesTheFileNameWithoutRegardToCase)
{
    // The file is stored in upper case and asked for in mixed case; path() gives the stored name.
    createDatabase(pathOf("FORMPOS.MDB"), kSchema);
    const auto db = Database::open(pathOf("FormPos.mdb"));
    EXPECT_EQ(db->path(), pathOf("FORMPOS.MDB"));
    EXPECT_EQ(db->tableNames(), (QStringList{"Certificates", "CompanyInfo"}));
}

// Start-up takes the damaged file's path from the description up to the first
// "MDB": it must be the stored name, not the one asked for.
TEST_F(DatabaseOpen, DamagedFileIsNamedAsStored)
{
    test::writeBytes(pathOf("VARNICK.MDB"), "not a database");
    const DbError error = openError(pathOf("varnick.mdb"));
    EXPECT_EQ(error.number(), dberr::Damaged);
    const QString description = error.description();
    // With a description such as "'/d/VARNICK.MDB' ...", "MDB" sits at index 12, and mid(1, 14)
    // takes the 14 characters after the quote, "/d/VARNICK.MDB".
    EXPECT_EQ(description.mid(1, description.indexOf(QLatin1String("MDB")) + 2),
              pathOf("VARNICK.MDB"));
    EXPECT_EQ(error.path(), pathOf("VARNICK.MDB"));
}

// Damage that comes after the open shows when its rows are read.
TEST_F(DatabaseOpen, DamageFoundWhileReadingIsError3049NamingTheFile)
{
    const QString path = pathOf("Varnick.MDB");
    createDatabase(path, kManyRows);
    // The database and table are opened before the damage, so the failure must come from reading
    // rows.
    const auto db = Database::open(path);
    const auto rs = db->openTable(QStringLiteral("Forms"));
    test::damageLeafPageOf(path, QStringLiteral("Forms"));
    try {
        // Every row is read because the damaged page need not hold the first rows.
        for (; !rs->eof(); rs->moveNext())
            rs->value(QStringLiteral("Name"));
        FAIL() << "read every row of a damaged table";
    } catch (const DbError& error) {
        EXPECT_EQ(error.number(), dberr::Damaged);
        EXPECT_EQ(error.path(), path);
        EXPECT_TRUE(error.description().startsWith(QLatin1Char('\'') + path + QLatin1Char('\'')));
    }
}

TEST_F(DatabaseOpen, ResolvesNamesInTheirFolder)
{
    // A file that matches without regard to case resolves to its stored name; names with no match,
    // or in a missing folder, come back as asked.
    test::writeBytes(pathOf("SETUPTAC.MDB"), "x");
    const struct {
        QString asked;
        QString found;
    } cases[] = {
        {pathOf("SETUPTAC.MDB"), pathOf("SETUPTAC.MDB")},
        {pathOf("setuptac.mdb"), pathOf("SETUPTAC.MDB")},
        {pathOf("Other.MDB"), pathOf("Other.MDB")},
        {pathOf("none/setuptac.mdb"), pathOf("none/setuptac.mdb")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(resolveCaseInsensitive(c.asked), c.found) << c.asked.toStdString();
}

TEST_F(DatabaseOpen, TablesAreFoundWithoutRegardToCaseAndUnknownOnesAreError3078)
{
    createDatabase(pathOf("Varnick.MDB"), kSchema);
    const auto db = Database::open(pathOf("Varnick.MDB"));
    EXPECT_EQ(db->openTable(QStringLiteral("certificates"))->recordCount(), 1);
    try {
        // "Certificate" is a prefix of a real table yet is refused: names must match whole.
        db->openTable(QStringLiteral("Certificate"));
        FAIL() << "opened an unknown table";
    } catch (const DbError& error) {
        EXPECT_EQ(error.number(), dberr::NoSuchTable);
    }
}

TEST_F(DatabaseOpen, DataControlOpensItsTableAndClosesOnFailure)
{
    createDatabase(pathOf("Varnick.MDB"), kSchema);
    DataControl control;
    // Before refresh the control has no recordset, and asking for it throws.
    EXPECT_THROW(control.recordset(), DbError);
    control.setDatabaseName(pathOf("Varnick.MDB"));
    control.setRecordSource(QStringLiteral("Certificates"));
    control.refresh();
    ASSERT_TRUE(control.isOpen());
    EXPECT_EQ(control.recordset().text(QStringLiteral("AppName")), QStringLiteral("Smith"));

    // After a failed refresh the control is closed and holds no database, so nothing of the
    // earlier open survives.
    control.setDatabaseName(pathOf("Missing.MDB"));
    try {
        control.refresh();
        FAIL() << "refreshed on a missing file";
    } catch (const DbError& error) {
        EXPECT_EQ(error.number(), dberr::FileNotFound);
    }
    EXPECT_FALSE(control.isOpen());
    EXPECT_EQ(control.database(), nullptr);
}

// An Access file where a data file of ours is expected is intact: it must not
// look damaged, or start-up would send it to repair.
TEST_F(DatabaseOpen, AccessFileIsError3343NamingItsFullPath)
{
    // "header only" keeps the first 19 bytes and still counts as Access, while
    // OnlyAnAccessHeaderMakesAnAccessFile shows 18 are not enough.
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"Jet header", test::accessFileBytes("Jet")},
        {"ACE header", test::accessFileBytes("ACE")},
        {"header only", test::accessFileBytes("Jet").left(19)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = pathOf("Varnick.MDB");
        test::writeBytes(path, c.bytes);
        EXPECT_TRUE(isAccessFile(path));
        EXPECT_TRUE(isAccessFile(pathOf("varnick.mdb")));

        // The file is asked for in lower case; the error must name it by its stored full path.
        const DbError error = openError(pathOf("varnick.mdb"), openOwnDataFile);
        EXPECT_EQ(error.number(), dberr::UnrecognizedFormat);
        EXPECT_EQ(error.description(),
                  QStringLiteral("Unrecognized database format '%1'.").arg(path));
        EXPECT_EQ(error.path(), path);

        DataControl control;
        control.setDatabaseName(path);
        control.setRecordSource(QStringLiteral("Certificates"));
        EXPECT_EQ(test::errorOf([&] { control.refresh(); }), dberr::UnrecognizedFormat);
        EXPECT_FALSE(control.isOpen());
        // Neither the failed open nor the failed refresh may change the Access file.
        EXPECT_EQ(test::readBytes(path), c.bytes);
    }
}

TEST_F(DatabaseOpen, AccessFileGivenByARelativeNameIsNamedByItsFullPath)
{
    test::writeBytes(pathOf("Varnick.MDB"), test::accessFileBytes());
    const QString before = QDir::currentPath();
    // The working folder is changed so a relative name can be given, and it is restored before the
    // checks because other tests resolve paths against it.
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    const DbError error = openError(QStringLiteral("Varnick.MDB"), openOwnDataFile);
    QDir::setCurrent(before);
    EXPECT_EQ(error.number(), dberr::UnrecognizedFormat);
    EXPECT_EQ(error.description(),
              QStringLiteral("Unrecognized database format '%1'.").arg(pathOf("Varnick.MDB")));
}

TEST_F(DatabaseOpen, RealAccessFileIsError3343)
{
    const QString sample = test::accessSample(QStringLiteral("fixedTextTestV2000.mdb"));
    // Stops the test when the sample cannot be found rather than failing on a copy of nothing.
    ASSERT_FALSE(sample.isEmpty()) << "no Access samples at " << FORMDESK_ACCESS_SAMPLES;
    const QString path = pathOf("SETUPTAC.MDB");
    ASSERT_TRUE(QFile::copy(sample, path));
    EXPECT_TRUE(isAccessFile(path));
    const DbError error = openError(path, openOwnDataFile);
    EXPECT_EQ(error.number(), dberr::UnrecognizedFormat);
    EXPECT_EQ(error.path(), path);
    EXPECT_EQ(test::readBytes(path), test::readBytes(sample));
}

TEST_F(DatabaseOpen, OnlyAnAccessHeaderMakesAnAccessFile)
{
    // Dropping four bytes moves the engine name to offset 0, which must not count as an Access
    // header.
    QByteArray atOffsetZero = test::accessFileBytes().mid(4);
    QByteArray otherEngine = test::accessFileBytes();
    // Overwrites three bytes inside the engine name with other text.
    otherEngine.replace(13, 3, "Foo");
    const struct {
        const char* name;
        std::function<void(const QString& path)> make;
    } cases[] = {
        {"our database", [](const QString& p) { createDatabase(p, kSchema); }},
        {"text file", [](const QString& p) { test::writeBytes(p, "Standard Jet DB\n"); }},
        {"name at offset 0", [&](const QString& p) { test::writeBytes(p, atOffsetZero); }},
        {"another engine's name", [&](const QString& p) { test::writeBytes(p, otherEngine); }},
        {"cut inside the name",
         [](const QString& p) { test::writeBytes(p, test::accessFileBytes().left(18)); }},
        {"empty file", [](const QString& p) { test::writeBytes(p, {}); }},
        {"a folder", [](const QString& p) { QDir().mkpath(p); }},
        {"no file", [](const QString&) {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir caseDir;
        const QString path = caseDir.filePath(QStringLiteral("Varnick.MDB"));
        c.make(path);
        EXPECT_FALSE(isAccessFile(path));
        // A file that is not Access must not be reported as UnrecognizedFormat, whatever else the
        // open says about it.
        EXPECT_NE(test::errorOf([&] { Database::open(path); }), dberr::UnrecognizedFormat);
    }
}

} // namespace
} // namespace formdesk
