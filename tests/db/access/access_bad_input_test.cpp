#include "core/db/database.h"
#include "support/access_samples.h"
#include "support/sqlite_fixture.h"

#include <QDir>
#include <QTemporaryDir>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <random>

namespace formdesk {
namespace {

constexpr qsizetype kPage = 4096;
constexpr int kCatalogPage = 2;
constexpr int kVersionOffset = 0x14;

QByteArray officeBytes(const QString& name)
{
    const QString sample = test::officeSample(name);
    return sample.isEmpty() ? QByteArray() : test::readBytes(sample);
}

// Reads every value of every table, as the conversion does.
void readEverything(Database& db)
{
    for (const QString& table : db.tableNames()) {
        const auto set = db.openTable(table);
        set->readAll(set->columns());
        for (; !set->eof(); set->moveNext())
            for (const QString& column : set->columns())
                set->value(column);
        set->recordCount();
    }
}

// The engine error of opening the file and reading all of it, or 0.
DbError failureOf(const QString& path)
{
    try {
        const auto db = Database::open(path);
        readEverything(*db);
    } catch (const DbError& error) {
        return error;
    }
    return DbError(0, {});
}

// The data page that holds `text` (as Access stores it with Unicode
// compression), or -1.
qsizetype pageHolding(const QByteArray& bytes, const char* text)
{
    const qsizetype at = bytes.indexOf(QByteArray("\xff\xfe") + text);
    return at < 0 ? -1 : at / kPage;
}

// The page that defines the table whose data page holds `text`: a data page
// names it at byte 4.
qsizetype definitionPageOf(const QByteArray& bytes, const char* text)
{
    const qsizetype page = pageHolding(bytes, text);
    if (page < 0)
        return -1;
    qint32 owner = 0;
    std::memcpy(&owner, bytes.constData() + page * kPage + 4, sizeof owner);
    return owner;
}

struct BadFile {
    const char* name;
    std::function<QByteArray()> bytes;
    int number;
};

TEST(AccessBadInput, EveryDamageIsANumberedErrorNamingTheFile)
{
    const QByteArray varnick = officeBytes(QStringLiteral("Varnick.MDB"));
    ASSERT_FALSE(varnick.isEmpty());
    const auto withPage = [&](qsizetype page, char fill) {
        QByteArray bytes = varnick;
        bytes.replace(page * kPage + 8, kPage - 8, QByteArray(kPage - 8, fill));
        return bytes;
    };
    const std::vector<BadFile> cases = {
        {"only the header", [] { return test::accessFileBytes("Jet").left(32); }, dberr::Damaged},
        {"an empty file with the header", [] { return test::accessFileBytes("Jet"); },
         dberr::Damaged},
        {"three empty pages with the header",
         [] { return test::accessFileBytes("Jet") + QByteArray(2 * kPage, '\0'); }, dberr::Damaged},
        {"cut inside a page", [&] { return varnick.left(varnick.size() / 2 + 100); },
         dberr::Damaged},
        {"cut at a page boundary", [&] { return varnick.left(8 * kPage); }, dberr::Damaged},
        {"catalog overwritten", [&] { return withPage(kCatalogPage, '\xff'); }, dberr::Damaged},
        {"table definition overwritten",
         [&] { return withPage(definitionPageOf(varnick, "JOHN Q DOE"), '\x7f'); }, dberr::Damaged},
        {"ACE header, nothing readable", [] { return test::accessFileBytes("ACE"); },
         dberr::UnrecognizedFormat},
    };
    for (const BadFile& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Varnick.MDB"));
        const QByteArray bytes = c.bytes();
        test::writeBytes(path, bytes);
        const DbError error = failureOf(path);
        EXPECT_EQ(error.number(), c.number);
        EXPECT_EQ(error.path(), path);
        EXPECT_TRUE(error.description().contains(path)) << error.description().toStdString();
        if (error.number() == dberr::Damaged) {
            // Start-up reads the damaged file's name from the description.
            EXPECT_TRUE(
                error.description().startsWith(QLatin1Char('\'') + path + QLatin1Char('\'')));
        }
        EXPECT_EQ(test::readBytes(path), bytes) << "the file was changed";
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    }
}

// Damage inside a table shows where its rows are read, not before.
TEST(AccessBadInput, ADamagedDataPageIsFoundWhereItsRowsAreRead)
{
    QByteArray bytes = officeBytes(QStringLiteral("Kestmore.MDB"));
    ASSERT_FALSE(bytes.isEmpty());
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Kestmore.MDB"));
    test::writeBytes(path, bytes);
    const auto db = Database::open(path);
    const auto set = db->openTable(QStringLiteral("AppText"));
    set->bookmark();
    // Every row offset of the table's data page now points past the page.
    const qsizetype dataPage = pageHolding(bytes, "DOE, JOHN Q");
    ASSERT_GT(dataPage, 0);
    ASSERT_EQ(bytes[dataPage * kPage], 1);
    for (int row = 0; row < 8; ++row) {
        bytes[dataPage * kPage + 14 + 2 * row] = '\xff';
        bytes[dataPage * kPage + 15 + 2 * row] = '\x1f';
    }
    test::writeBytes(path, bytes);
    const auto reopened = Database::open(path);
    const auto damaged = reopened->openTable(QStringLiteral("AppText"));
    try {
        damaged->readAll({QStringLiteral("Txt(1)")});
        FAIL() << "read rows from a damaged page";
    } catch (const DbError& error) {
        EXPECT_EQ(error.number(), dberr::Damaged);
        EXPECT_EQ(error.path(), path);
    }
    EXPECT_EQ(test::errorOf([&] { set->value(QStringLiteral("Txt(1)")); }), dberr::Damaged);
}

// A file of the ACE format (Access 2007 and later) that libmdb can read is
// read like any other.
TEST(AccessBadInput, AnAceFileLibmdbCanReadIsRead)
{
    QByteArray bytes = officeBytes(QStringLiteral("SETUPTAC.MDB"));
    ASSERT_FALSE(bytes.isEmpty());
    bytes.replace(4, 15, "Standard ACE DB");
    bytes[kVersionOffset] = 2;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("SETUPTAC.accdb"));
    test::writeBytes(path, bytes);
    const DbError error = failureOf(path);
    if (error.number() != 0) {
        // Then it is named as a format this program cannot read.
        EXPECT_EQ(error.number(), dberr::UnrecognizedFormat);
        EXPECT_EQ(error.path(), path);
        return;
    }
    const auto db = Database::open(path);
    EXPECT_EQ(db->openTable(QStringLiteral("Setup"))->text(QStringLiteral("Path8710")),
              QStringLiteral("C:\\FAA8710\\"));
}

// Damaged copies of the sample files: the header check, the catalog and the
// table walk meet each one with a numbered error or with values, never with a
// crash or a hang. FORMDESK_FUZZ_RUNS sets the number of copies for longer
// runs by hand.
TEST(AccessBadInput, MutatedSampleFilesNeverCrashTheReader)
{
    const QStringList samples = {"Kestmore.MDB", "Varnick.MDB", "Solbray.MDB",
                                 "8060Sum.MDB",  "FORMPOS.MDB", "SETUPTAC.MDB"};
    std::vector<QByteArray> originals;
    for (const QString& sample : samples) {
        originals.push_back(officeBytes(sample));
        ASSERT_FALSE(originals.back().isEmpty()) << sample.toStdString();
    }
    const int runs = qEnvironmentVariableIsSet("FORMDESK_FUZZ_RUNS")
                         ? qEnvironmentVariableIntValue("FORMDESK_FUZZ_RUNS")
                         : 3000;
    std::mt19937 random(20240612);
    const auto pick = [&random](qsizetype from, qsizetype to) {
        return std::uniform_int_distribution<qsizetype>(from, to)(random);
    };
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Mutated.MDB"));
    int opened = 0;
    int failed = 0;
    for (int run = 0; run < runs; ++run) {
        QByteArray bytes = originals[static_cast<size_t>(pick(0, qsizetype(originals.size()) - 1))];
        switch (pick(0, 4)) {
        case 0: // bytes anywhere
            for (qsizetype n = pick(1, 24); n > 0; --n)
                bytes[pick(0, bytes.size() - 1)] = static_cast<char>(pick(0, 255));
            break;
        case 1: { // bytes of one page: its header, offsets and rows
            const qsizetype page = pick(1, bytes.size() / kPage - 1);
            for (qsizetype n = pick(1, 12); n > 0; --n)
                bytes[page * kPage + pick(0, kPage - 1)] = static_cast<char>(pick(0, 255));
            break;
        }
        case 2: { // the start of a page: its kind, owner, row count and offsets
            const qsizetype page = pick(1, bytes.size() / kPage - 1);
            for (qsizetype n = pick(1, 4); n > 0; --n)
                bytes[page * kPage + pick(0, 63)] = static_cast<char>(pick(0, 255));
            break;
        }
        case 3: { // a number set to an extreme
            static const QByteArray extremes[] = {QByteArray(4, '\xff'), QByteArray(4, '\0'),
                                                  QByteArray("\xff\x7f\0\0", 4),
                                                  QByteArray("\0\0\0\x80", 4)};
            bytes.replace(pick(0, bytes.size() - 4), 4, extremes[pick(0, 3)]);
            break;
        }
        default: // cut short
            bytes.truncate(pick(0, bytes.size() - 1));
        }
        test::writeBytes(path, bytes);
        try {
            const auto db = Database::open(path);
            ++opened;
            readEverything(*db);
        } catch (const DbError& error) {
            ++failed;
            EXPECT_FALSE(error.description().isEmpty());
        }
    }
    // Most damage is met at open or in the walk; some leaves values only.
    EXPECT_GT(opened, 0);
    EXPECT_GT(failed, 0);
    RecordProperty("runs", runs);
}

} // namespace
} // namespace formdesk
