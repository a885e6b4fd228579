#include "core/db/conversion/access_conversion.h"
#include "core/db/database.h"
#include "core/platform/dates.h"
#include "core/platform/lock_file.h"
#include "core/setup/data_file_conversion.h"
#include "support/access_samples.h"
#include "support/sqlite_fixture.h"

#include <QDate>
#include <QDir>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace formdesk {
namespace {

// Every row of every table of a database, its values by column name.
using Rows = std::vector<std::map<QString, QVariant>>;
std::map<QString, Rows> contentOf(Database& db)
{
    std::map<QString, Rows> content;
    for (const QString& table : db.tableNames()) {
        const auto set = db.openTable(table);
        const QStringList columns = set->columns();
        for (const RowValues& row : set->readAll(columns)) {
            std::map<QString, QVariant> values;
            for (qsizetype i = 0; i < columns.size(); ++i)
                values[columns[i]] = row.values[static_cast<size_t>(i)];
            content[table].push_back(values);
        }
    }
    return content;
}

QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// Who may open a file: its mode and group.
struct FileAccess {
    mode_t mode = 0;
    gid_t group = 0;
    bool operator==(const FileAccess&) const = default;
};

FileAccess accessOf(const QString& path)
{
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return {};
    return {static_cast<mode_t>(status.st_mode & 07777), status.st_gid};
}

bool giveAccess(const QString& path, const FileAccess& access)
{
    const QByteArray name = QFile::encodeName(path);
    return ::chown(name.constData(), static_cast<uid_t>(-1), access.group) == 0 &&
           ::chmod(name.constData(), access.mode) == 0;
}

// A group of the user's other than their own: any group for the
// administrator, else one of their other groups, else their own.
gid_t sharedGroup()
{
    if (::geteuid() == 0)
        return 4242;
    gid_t groups[64];
    const int count = ::getgroups(64, groups);
    for (int i = 0; i < count; ++i)
        if (groups[i] != ::getegid())
            return groups[i];
    return ::getegid();
}

void PrintTo(const FileAccess& access, std::ostream* out)
{
    *out << "mode " << std::oct << access.mode << std::dec << " group " << access.group;
}

class DataFileConversion : public ::testing::Test {
protected:
    QString copyOf(const QString& sample, const QString& name = {})
    {
        return test::copySample(test::officeSample(sample), dir.path(), name);
    }

    QTemporaryDir dir;
};

// Every table, column and row comes over, in stored order; a date lands in a
// text column as the boxes show dates; the old file is kept, unchanged.
TEST_F(DataFileConversion, EveryRowOfEveryOldFileComesOver)
{
    for (const QString& name : oldDataFileNames()) {
        SCOPED_TRACE(name.toStdString());
        QTemporaryDir folder;
        const QString sample = test::officeSample(name);
        ASSERT_FALSE(sample.isEmpty());
        const QString path = test::copySample(sample, folder.path());
        // The office's desks share the file through its group.
        const FileAccess shared{0660, sharedGroup()};
        ASSERT_TRUE(giveAccess(path, shared));
        std::map<QString, Rows> old;
        {
            const auto access = Database::open(path);
            old = contentOf(*access);
        }
        const AccessConversion done = convertDataFile(path);

        EXPECT_FALSE(isAccessFile(path));
        EXPECT_TRUE(done.keptAs.startsWith(path + QStringLiteral(".access-")))
            << done.keptAs.toStdString();
        EXPECT_EQ(test::readBytes(done.keptAs), test::readBytes(sample));
        // The new file opens for every desk the old one opened for; the old
        // bytes kept beside it, for their owner only.
        EXPECT_EQ(accessOf(path), shared);
        EXPECT_EQ(QFile::permissions(done.keptAs) & 0x0077, QFile::Permissions());
        EXPECT_EQ(filesIn(folder.path()), (QStringList{name, QFileInfo(done.keptAs).fileName()}));

        const auto converted = Database::openDataFile(path);
        const std::map<QString, Rows> now = contentOf(*converted);
        ASSERT_EQ(done.tables.size(), old.size());
        for (const ConvertedTable& table : done.tables) {
            SCOPED_TRACE(table.name.toStdString());
            const Rows& before = old[table.name];
            ASSERT_EQ(table.rows, static_cast<int>(before.size()));
            const Rows& after = now.at(table.name);
            ASSERT_EQ(after.size(), before.size());
            for (size_t row = 0; row < before.size(); ++row) {
                for (const auto& [column, value] : before[row]) {
                    QVariant expected = value;
                    const QVariant got = after[row].at(column);
                    if (value.typeId() == QMetaType::QDate && got.typeId() == QMetaType::QString)
                        expected = formatDate(value.toDate());
                    EXPECT_EQ(got.isNull(), value.isNull()) << column.toStdString() << " " << row;
                    if (!value.isNull()) {
                        EXPECT_EQ(got, expected) << column.toStdString() << " " << row;
                    }
                }
            }
        }
    }
}

TEST_F(DataFileConversion, TheProgramsOwnLayoutReceivesTheOldRows)
{
    const QString varnick = copyOf(QStringLiteral("Varnick.MDB"));
    convertDataFile(varnick);
    test::OtherConnection db(varnick);
    // The delivered blank office row gives way to the old one.
    EXPECT_EQ(
        db.rows(QStringLiteral("SELECT Name, Phone, Kestmore, ExaminePrint FROM CompanyInfo")),
        (std::vector<std::vector<QVariant>>{
            {"ACME FLIGHT TESTING", "(316) 555-0100", qlonglong(1), qlonglong(0)}}));
    // Rows keep their order and get the never-reused key.
    EXPECT_EQ(db.column(QStringLiteral("SELECT RowKey || ' ' || AppName || ' ' || AppDOB FROM "
                                       "Certificates ORDER BY rowid")),
              (QStringList{"1 JOHN Q DOE 04-12-1961", "2 Robert L Chen 02-29-1972",
                           "3 SEAN P O\"BRIEN [JR] 11-30-1955"}));

    const QString log = copyOf(QStringLiteral("8060Sum.MDB"));
    convertDataFile(log);
    test::OtherConnection activity(log);
    EXPECT_EQ(
        activity.column(QStringLiteral("SELECT ExamDate || ' ' || ifnull(Forwarded, '-') || "
                                       "' ' || OralHrs FROM Activity ORDER BY RowKey")),
        (QStringList{"1998-05-14 1998-05-18 1.5", "1998-03-04 - 2.0", "2003-01-15 2003-01-21 1.2",
                     "1999-07-22 1999-07-23 0.8", "2001-02-09 - 1.0"}));

    const QString positions = copyOf(QStringLiteral("FORMPOS.MDB"));
    convertDataFile(positions);
    test::OtherConnection places(positions);
    const QStringList form1 =
        places.column(QStringLiteral("SELECT inileft || ',' || initop FROM Form1 ORDER BY rowid"));
    ASSERT_EQ(form1.size(), 23);
    EXPECT_EQ(form1.front(), "11700.0,1230.0");
    EXPECT_EQ(form1[20], "10515.0,6030.0");
    EXPECT_EQ(form1.back(), "4500.0,1.0");
}

// A file holds tables this program does not use (here the certificate
// program's, in the disapproval program's file): they come over as well.
TEST_F(DataFileConversion, TablesAndColumnsTheProgramDoesNotUseComeOverToo)
{
    const QString path = copyOf(QStringLiteral("Varnick.MDB"), QStringLiteral("Solbray.MDB"));
    const AccessConversion done = convertDataFile(path);
    ASSERT_EQ(done.tables.size(), 2u);
    test::OtherConnection db(path);
    EXPECT_EQ(db.column(QStringLiteral("SELECT Name FROM CompanyInfo")),
              QStringList{"ACME FLIGHT TESTING"});
    EXPECT_EQ(db.column(QStringLiteral("SELECT AppRatings FROM Certificates WHERE Reissue = 1")),
              QStringList{"Airplane Single-engine land\r\nAirplane Multiengine land\r\n"
                          "Instrument Airplane\r\n"});
    // Solbray's own columns are there, empty.
    EXPECT_EQ(db.column(QStringLiteral("SELECT count(AppFlt) FROM Certificates")),
              QStringList{"0"});

    const QString kestmore = copyOf(QStringLiteral("Kestmore.MDB"));
    const AccessConversion any = convertAccessFile(kestmore, QString());
    EXPECT_EQ(any.tables.size(), 4u);
    test::OtherConnection applications(kestmore);
    EXPECT_EQ(applications.column(QStringLiteral("SELECT quote(\"Txt(2)\") FROM AppText WHERE "
                                                 "\"Index\" IN (3, 11) ORDER BY \"Index\"")),
              (QStringList{"NULL", "''"}));
}

TEST_F(DataFileConversion, AFileThatCannotBeReadIsLeftAsItWas)
{
    QByteArray bytes = test::readBytes(test::officeSample(QStringLiteral("8060Sum.MDB")));
    ASSERT_FALSE(bytes.isEmpty());
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"cut short", bytes.left(bytes.size() / 2 + 100)},
        {"rows of the log damaged",
         [&bytes] {
             // Every row offset of the page that holds the log's rows points past it.
             QByteArray damaged = bytes;
             const qsizetype page = damaged.indexOf("\xff\xfeJOHN Q DOE") / 4096;
             for (int row = 0; row < 5; ++row)
                 damaged.replace(page * 4096 + 14 + 2 * row, 2, "\xff\x1f");
             return damaged;
         }()},
        {"header only", test::accessFileBytes("Jet")},
        {"ACE header", test::accessFileBytes("ACE")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("8060Sum.MDB"));
        test::writeBytes(path, c.bytes);
        try {
            convertDataFile(path);
            ADD_FAILURE() << "converted a file that cannot be read";
        } catch (const DbError& error) {
            EXPECT_TRUE(error.description().contains(path)) << error.description().toStdString();
        }
        EXPECT_EQ(test::readBytes(path), c.bytes);
        EXPECT_EQ(filesIn(folder.path()), QStringList{"8060Sum.MDB"});
    }
}

// Access keeps each table's row count in its definition; the copy is held
// against it. A file whose count and rows disagree lost rows the walk of the
// pages cannot see (or holds stray ones): it is refused, and left as it was.
TEST_F(DataFileConversion, ATableWhoseRowsDisagreeWithItsDefinitionIsRefused)
{
    const QByteArray bytes = test::readBytes(test::officeSample(QStringLiteral("8060Sum.MDB")));
    // The definition page of Activity: the one naming its column OralHrs.
    const qsizetype page =
        bytes.indexOf(QByteArray(reinterpret_cast<const char*>(u"OralHrs"), 14)) / 4096;
    constexpr int kRowCountOffset = 16; // Jet 4
    ASSERT_EQ(bytes.mid(page * 4096, 2), QByteArray("\x02\x01", 2)) << "not a definition page";
    ASSERT_EQ(bytes.mid(page * 4096 + kRowCountOffset, 4), QByteArray("\x05\0\0\0", 4));
    const struct {
        const char* name;
        char count;
    } cases[] = {{"more rows defined than stored", 6}, {"fewer rows defined", 4}, {"none", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("8060Sum.MDB"));
        QByteArray changed = bytes;
        changed[page * 4096 + kRowCountOffset] = c.count;
        test::writeBytes(path, changed);
        try {
            convertDataFile(path);
            ADD_FAILURE() << "converted a table whose rows disagree with its definition";
        } catch (const DbError& error) {
            EXPECT_TRUE(error.description().contains(path)) << error.description().toStdString();
            EXPECT_TRUE(error.description().contains(
                QStringLiteral("table Activity has %1 rows by its definition, 5 were read")
                    .arg(int(c.count))))
                << error.description().toStdString();
        }
        EXPECT_EQ(test::readBytes(path), changed);
        EXPECT_EQ(filesIn(folder.path()), QStringList{"8060Sum.MDB"});
    }
}

// What happened to the names in a folder, as the kernel reports it.
class FolderEvents {
public:
    explicit FolderEvents(const QString& folder) : descriptor_(inotify_init1(IN_NONBLOCK))
    {
        inotify_add_watch(descriptor_, QFile::encodeName(folder).constData(),
                          IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO);
    }
    ~FolderEvents() { ::close(descriptor_); }

    // Each event as "<kind> <name>".
    QStringList read() const
    {
        QStringList events;
        alignas(inotify_event) char buffer[64 * 1024];
        for (ssize_t size; (size = ::read(descriptor_, buffer, sizeof buffer)) > 0;) {
            for (char* at = buffer; at < buffer + size;) {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                const char* kind = event->mask & IN_CREATE       ? "created"
                                   : event->mask & IN_DELETE     ? "deleted"
                                   : event->mask & IN_MOVED_FROM ? "moved away"
                                                                 : "moved here";
                events << QStringLiteral("%1 %2").arg(QLatin1String(kind),
                                                      QString::fromLocal8Bit(event->name));
                at += sizeof(inotify_event) + event->len;
            }
        }
        return events;
    }

private:
    int descriptor_;
};

ino_t inodeOf(const QString& path)
{
    struct stat status {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_ino : 0;
}

// Another desk may open the file at any moment of the replacement: the name
// never leaves the file (no removal, no rename away), the new file comes in
// by one rename over it, and the old one stays under its second name.
TEST_F(DataFileConversion, TheNameOpensAFileAtEveryMomentOfTheReplacement)
{
    const QString path = copyOf(QStringLiteral("Varnick.MDB"));
    const QByteArray before = test::readBytes(path);
    const ino_t old = inodeOf(path);
    const FolderEvents events(dir.path());
    const AccessConversion done = convertDataFile(path);

    const QStringList seen = events.read();
    EXPECT_FALSE(seen.contains("deleted Varnick.MDB")) << seen.join(", ").toStdString();
    EXPECT_FALSE(seen.contains("moved away Varnick.MDB")) << seen.join(", ").toStdString();
    EXPECT_TRUE(seen.contains("moved here Varnick.MDB")) << seen.join(", ").toStdString();
    EXPECT_EQ(inodeOf(done.keptAs), old);
    EXPECT_EQ(test::readBytes(done.keptAs), before);
    EXPECT_EQ(QFile::permissions(done.keptAs) & 0x0077, QFile::Permissions());
    EXPECT_FALSE(isAccessFile(path));
    EXPECT_EQ(filesIn(dir.path()), (QStringList{"Varnick.MDB", QFileInfo(done.keptAs).fileName()}));
    // Nothing is written under a name of its own in the shared folder but
    // the lock and the kept copy: the new file is built in a folder of its
    // owner's only (QTemporaryDir makes it 0700), gone again afterwards.
    QStringList madeHere;
    for (const QString& event : seen)
        if (event.startsWith("created "))
            madeHere << event.mid(8);
    madeHere.sort();
    ASSERT_EQ(madeHere.size(), 3) << madeHere.join(", ").toStdString();
    EXPECT_TRUE(madeHere[0].startsWith(".converting-")) << madeHere[0].toStdString();
    EXPECT_EQ(madeHere.mid(1),
              (QStringList{QFileInfo(done.keptAs).fileName(), "Varnick.MDB.converting"}));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList());
}

// What is planted under the lock's name is never opened as a lock: a link
// (what it points to is left alone) or a pipe (whose opening would wait for
// a writer). Nothing is converted.
TEST_F(DataFileConversion, NothingPlantedUnderTheLocksNameIsTakenForIt)
{
    QTemporaryDir elsewhere;
    const QString victim = elsewhere.filePath("victim");
    test::writeBytes(victim, "someone else's");
    const struct {
        const char* name;
        std::function<bool(const QString& lockName)> plant;
        bool isLink;
    } cases[] = {
        {"a link", [&](const QString& lockName) { return QFile::link(victim, lockName); }, true},
        {"a pipe",
         [](const QString& lockName) {
             return ::mkfifo(QFile::encodeName(lockName).constData(), 0600) == 0;
         },
         false},
    };
    for (const auto& [name, plant, isLink] : cases) {
        SCOPED_TRACE(name);
        QTemporaryDir folder;
        const QString path = test::copySample(test::officeSample("Solbray.MDB"), folder.path());
        const QByteArray before = test::readBytes(path);
        ASSERT_TRUE(plant(path + ".converting"));

        EXPECT_THROW(convertDataFile(path), DbError);

        EXPECT_EQ(test::readBytes(path), before);
        EXPECT_EQ(test::readBytes(victim), "someone else's");
        EXPECT_EQ(QFileInfo(path + ".converting").isSymLink(), isLink);
        EXPECT_EQ(
            QDir(folder.path())
                .entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot),
            (QStringList{"Solbray.MDB", "Solbray.MDB.converting"}));
    }
}

// Two desks converting one file at once: the one that comes second finds the
// lock beside the file and changes nothing. A lock file nobody holds (its
// program ended) is taken over.
TEST_F(DataFileConversion, OneConversionOfAFileAtATime)
{
    const struct {
        const char* name;
        bool held;
    } cases[] = {{"another conversion under way", true}, {"left by a program that ended", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        const QString path = test::copySample(test::officeSample("Solbray.MDB"), folder.path());
        const QString lockName = path + QStringLiteral(".converting");
        std::unique_ptr<LockFile> other;
        if (c.held)
            ASSERT_EQ(LockFile::take(lockName, other), LockFile::Outcome::Taken);
        else
            test::writeBytes(lockName, "left over");
        const QByteArray before = test::readBytes(path);
        try {
            const AccessConversion done = convertDataFile(path);
            EXPECT_FALSE(c.held) << "converted while another conversion held the lock";
            EXPECT_EQ(filesIn(folder.path()),
                      (QStringList{"Solbray.MDB", QFileInfo(done.keptAs).fileName()}));
        } catch (const DbError& error) {
            EXPECT_TRUE(c.held) << error.description().toStdString();
            EXPECT_EQ(error.number(), dberr::Locked);
            EXPECT_TRUE(error.description().startsWith(path + " could not be converted: another "
                                                              "program"))
                << error.description().toStdString();
            EXPECT_TRUE(error.description().contains("Try again when it has finished."));
            EXPECT_EQ(test::readBytes(path), before);
            EXPECT_EQ(filesIn(folder.path()),
                      (QStringList{"Solbray.MDB", "Solbray.MDB.converting"}));
        }
    }
}

// The file was converted by another desk while this one waited: it is left
// as that one made it, and not kept a second time.
TEST_F(DataFileConversion, AFileConvertedMeanwhileIsLeftAsItIs)
{
    const QString path = copyOf(QStringLiteral("SETUPTAC.MDB"));
    const AccessConversion first = convertDataFile(path);
    const QByteArray converted = test::readBytes(path);
    const AccessConversion second = convertDataFile(path);
    EXPECT_TRUE(second.convertedElsewhere);
    EXPECT_TRUE(second.keptAs.isEmpty());
    EXPECT_EQ(test::readBytes(path), converted);
    EXPECT_EQ(filesIn(dir.path()),
              (QStringList{"SETUPTAC.MDB", QFileInfo(first.keptAs).fileName()}));
}

TEST_F(DataFileConversion, OnlyTheFiveDataFilesInAccessFormatAreFound)
{
    copyOf(QStringLiteral("Varnick.MDB"), QStringLiteral("VARNICK.mdb"));
    copyOf(QStringLiteral("FORMPOS.MDB"));
    copyOf(QStringLiteral("Kestmore.MDB")); // the companion's: read, never converted
    test::createDatabase(dir.filePath(QStringLiteral("SETUPTAC.MDB")),
                         QStringLiteral("CREATE TABLE Setup (DataPath TEXT)"));
    EXPECT_EQ(accessDataFilesIn(dir.path()),
              (QStringList{dir.filePath("FORMPOS.MDB"), dir.filePath("VARNICK.mdb")}));
}

} // namespace
} // namespace formdesk
