// Each of the five data files damaged in each way an office meets: the
// program starts, a form is saved and the program ends, through the real
// window. Nothing crashes; every message about the file names it and says
// what to do; every row the damaged file still gave is there afterwards; and
// the damaged bytes are kept, at their place or in a copy beside it.
#include "core/sheet/sheet.h"
#include "core/shell/main_window.h"
#include "forms/forms.h"
#include "support/first_button_answers.h"
#include "support/fixed_clock.h"
#include "support/program_folder.h"
#include "support/recording_printers.h"
#include "support/saveable_form.h"
#include "support/scripted_choosers.h"
#include "support/sqlite_fixture.h"
#include "support/window_commands.h"
#include "support/window_parts.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <gtest/gtest.h>
#include <map>
#include <sqlite3.h>
#include <sys/resource.h>
#include <unistd.h>

namespace formdesk::test {
namespace {

using Row = std::vector<QVariant>;
using Rows = std::map<qlonglong, Row>; // by row id

constexpr uid_t kNobody = 65534;

// The rows of a table as a file of any state gives them, each asked for by
// its row id, as a reader that passes over damage would: nothing for a file
// that is not a database.
Rows readableRows(const QString& path, const QString& table, const Rows& wanted)
{
    Rows found;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) ==
        SQLITE_OK) {
        sqlite3_exec(db, "PRAGMA writable_schema = ON", nullptr, nullptr, nullptr);
        sqlite3_stmt* select = nullptr;
        const QByteArray sql =
            QStringLiteral("SELECT * FROM \"%1\" WHERE rowid = ?1").arg(table).toUtf8();
        if (sqlite3_prepare_v2(db, sql.constData(), -1, &select, nullptr) == SQLITE_OK) {
            for (const auto& [rowid, row] : wanted) {
                sqlite3_bind_int64(select, 1, rowid);
                if (sqlite3_step(select) == SQLITE_ROW) {
                    Row values;
                    for (int i = 0; i < sqlite3_column_count(select); ++i)
                        values.push_back(QString::fromUtf8(
                            reinterpret_cast<const char*>(sqlite3_column_text(select, i))));
                    found[rowid] = values;
                }
                sqlite3_reset(select);
            }
        }
        sqlite3_finalize(select);
    }
    sqlite3_close_v2(db);
    return found;
}

Rows allRows(const QString& path, const QString& table)
{
    Rows wanted;
    for (const auto& row :
         OtherConnection(path).rows(QStringLiteral("SELECT rowid FROM \"%1\"").arg(table)))
        wanted[row.at(0).toLongLong()] = {};
    return readableRows(path, table, wanted);
}

QString integrityOf(const QString& path)
{
    sqlite3* db = nullptr;
    QString result;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) ==
        SQLITE_OK) {
        sqlite3_stmt* check = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr) == SQLITE_OK &&
            sqlite3_step(check) == SQLITE_ROW)
            result =
                QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(check, 0)));
        sqlite3_finalize(check);
    }
    sqlite3_close_v2(db);
    return result;
}

// One data file of one program, and the table that holds its rows.
struct Target {
    const char* name;
    const FormDefinition& (*form)();
    QString file;
    QString table;
    bool storyEditsRows; // the places are saved at the end: rows keep their ids only
};

const Target kTargets[] = {
    {"SetUp", &form8060_4, "SETUPTAC.MDB", "Setup", false},
    {"Positions", &form8060_4, "FORMPOS.MDB", "Form1", true},
    {"CertificateForms", &form8060_4, "Varnick.MDB", "Certificates", false},
    {"DisapprovalForms", &form8060_5, "Solbray.MDB", "Certificates", false},
    {"ActivityLog", &form8060_4, "8060Sum.MDB", "Activity", false},
};

// Rows in every file, over several pages, so that a cut or a bad page costs
// some of them and leaves others.
void fillFiles(const TemporaryProgramFolder& folder)
{
    folder.exec("SETUPTAC.MDB",
                QStringLiteral("INSERT INTO Setup (DataPath, Path8710) VALUES ('%1', NULL);"
                               "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                               "WHERE i < 60) INSERT INTO Setup (DataPath, Path8710) SELECT "
                               "'%1', printf('%.200c', 'p') FROM n")
                    .arg(folder.asDataFolder()));
    for (const char* forms : {"Varnick.MDB", "Solbray.MDB"})
        folder.exec(forms, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE "
                           "i < 80) INSERT INTO Certificates (\"Txt(1)\", AppName, AppAddress) "
                           "SELECT i, 'Applicant ' || i, printf('%.300c', 'a') FROM n");
    folder.exec("8060Sum.MDB",
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400) "
                "INSERT INTO Activity (Examiner, AppName, ExamDate, ExamKind, Result) SELECT "
                "'Examiner ' || i, 'Applicant ' || i, '2026-01-01', printf('%.300c', 'k'), 'Y' "
                "FROM n");
}

QByteArray randomBytes(qsizetype size)
{
    QByteArray bytes(size, '\0');
    QRandomGenerator generator(13);
    for (char& byte : bytes)
        byte = static_cast<char>(generator.bounded(256));
    return bytes;
}

void cutTo(const QString& path, qsizetype size)
{
    writeBytes(path, readBytes(path).left(size));
}

// The folder and its files belong to `nobody`, who runs the program.
void handOver(const QString& folder)
{
    ASSERT_EQ(chown(folder.toUtf8().constData(), kNobody, kNobody), 0);
    for (const QString& name : QDir(folder).entryList(QDir::Files))
        ASSERT_EQ(chown(QDir(folder).filePath(name).toUtf8().constData(), kNobody, kNobody), 0);
}

struct RunAs {
    bool asNobody = false;
    rlim_t fileSizeLimit = RLIM_INFINITY;
};

// When the user must hear of the damage: always, when rows were lost (a cut
// that only shortens free space costs nothing), or when the story writes the
// file (it writes every file but the set-up file, whose row is there).
enum class Told { Always, WhenRowsLost, WhenWritten };

struct Damage {
    const char* name;
    Told told;
    // Damages the file; returns how the program must run. `folder` is the
    // program folder.
    std::function<RunAs(const Target&, const QString& path, const TemporaryProgramFolder&)> apply;
    bool needsRoot = false;
};

const Damage kDamages[] = {
    {"Empty", Told::Always,
     [](const Target&, const QString& p, const auto&) {
         writeBytes(p, {});
         return RunAs{};
     }},
    {"CutInTheHeader", Told::Always,
     [](const Target&, const QString& p, const auto&) {
         cutTo(p, 60);
         return RunAs{};
     }},
    {"CutAfterTheFirstPage", Told::WhenRowsLost,
     [](const Target&, const QString& p, const auto&) {
         cutTo(p, 4096);
         return RunAs{};
     }},
    {"CutInTheMiddleOfAPage", Told::WhenRowsLost,
     [](const Target&, const QString& p, const auto&) {
         cutTo(p, readBytes(p).size() / 2 + 1000);
         return RunAs{};
     }},
    {"CutShortAtTheEnd", Told::WhenRowsLost,
     [](const Target&, const QString& p, const auto&) {
         cutTo(p, readBytes(p).size() - 100);
         return RunAs{};
     }},
    {"RandomBytes", Told::Always,
     [](const Target&, const QString& p, const auto&) {
         writeBytes(p, randomBytes(readBytes(p).size()));
         return RunAs{};
     }},
    {"ForeignDatabase", Told::Always,
     [](const Target&, const QString& p, const auto&) {
         QFile::remove(p);
         createDatabase(p, "CREATE TABLE Recipes (Name TEXT, Steps TEXT);"
                           "INSERT INTO Recipes VALUES ('Soup', 'Boil'), ('Tea', 'Steep');");
         return RunAs{};
     }},
    {"WrongColumns", Told::Always,
     [](const Target& t, const QString& p, const auto&) {
         OtherConnection(p).execute(
             QStringLiteral("ALTER TABLE \"%1\" RENAME TO Kept; CREATE TABLE \"%1\" (Other TEXT, "
                            "Notes TEXT); INSERT INTO \"%1\" VALUES ('x', 'y');")
                 .arg(t.table));
         return RunAs{};
     }},
    {"ReadOnly", Told::WhenWritten,
     [](const Target&, const QString& p, const TemporaryProgramFolder& folder) {
         handOver(folder.path());
         QFile::setPermissions(p, QFile::ReadOwner);
         return RunAs{true};
     },
     true},
    {"OwnedByAnotherUser", Told::Always,
     [](const Target&, const QString& p, const TemporaryProgramFolder& folder) {
         handOver(folder.path());
         EXPECT_EQ(chown(p.toUtf8().constData(), 0, 0), 0);
         QFile::setPermissions(p, QFile::ReadOwner | QFile::WriteOwner);
         return RunAs{true};
     },
     true},
    {"FolderInItsPlace", Told::Always,
     [](const Target&, const QString& p, const auto&) {
         QFile::remove(p);
         QDir().mkpath(p);
         return RunAs{};
     }},
    {"LinkToAMissingFile", Told::Always,
     [](const Target&, const QString& p, const auto&) {
         QFile::remove(p);
         QFile::link(p + QStringLiteral(".moved"), p);
         return RunAs{};
     }},
    {"DiskFull", Told::Always,
     [](const Target& t, const QString& p, const TemporaryProgramFolder& folder) {
         if (t.file == QLatin1String("SETUPTAC.MDB")) {
             // Only a missing set-up row makes start-up write this file.
             folder.exec(t.file, "DELETE FROM Setup");
             return RunAs{false, 1024};
         }
         if (t.file == QLatin1String("8060Sum.MDB")) {
             // Room for the form and its journal, not for the log's last page.
             const qint64 forms = QFileInfo(folder.file("Varnick.MDB")).size();
             EXPECT_GT(QFileInfo(p).size(), forms + 64 * 1024);
             return RunAs{false, static_cast<rlim_t>(forms + 48 * 1024)};
         }
         return RunAs{false, 1024};
     }},
};

// While it lives, the process runs as `nobody` and with its files limited
// in size, as the damage asks; writes past the limit fail rather than kill.
class RunningAs {
public:
    explicit RunningAs(const RunAs& as) : as_(as)
    {
        getrlimit(RLIMIT_FSIZE, &before_);
        if (as_.fileSizeLimit != RLIM_INFINITY) {
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit limited = before_;
            limited.rlim_cur = as_.fileSizeLimit;
            setrlimit(RLIMIT_FSIZE, &limited);
        }
        if (as_.asNobody) {
            EXPECT_EQ(seteuid(kNobody), 0);
        }
    }
    ~RunningAs()
    {
        if (as_.asNobody) {
            EXPECT_EQ(seteuid(0), 0);
        }
        setrlimit(RLIMIT_FSIZE, &before_);
        std::signal(SIGXFSZ, SIG_DFL);
    }
    RunningAs(const RunningAs&) = delete;
    RunningAs& operator=(const RunningAs&) = delete;

private:
    RunAs as_;
    rlimit before_{};
};

// Start, save a form, move a box and end, which saves the places.
QStringList runStory(const FormDefinition& form, const QString& folder, const RunAs& as)
{
    FirstButtonAnswers messages;
    FixedClock clock{QDate(2026, 12, 12)};
    ScriptedChoosers files;
    RecordingPrinters printers;
    RunningAs running(as);
    MainWindow w(form, Seams{messages, clock, ProgramFolder(folder), files, &printers});
    w.load();
    w.resize(900, 700);
    w.show();
    QApplication::processEvents();
    Sheet& sheet = sheetOf(w);
    fillSaveableForm(form, sheet,
                     {.ratingsOrReasons = QStringLiteral("v13"), .examDate = "12-12-2026"});
    runCommand(w, "Save");
    if (auto* save = w.findChild<QWidget*>("Command3D1_3"); save && save->isVisible())
        clickButton(w, "Command3D1_3");
    QApplication::processEvents();
    sheet.box(1).move(sheet.box(1).left() + 15, sheet.box(1).top());
    w.endProgram(MainWindow::Positions::Save);
    return messages.texts();
}

// What tells the user what to do about the file.
const QStringList kAdvice = {
    "has been repaired",     "from the office's backup", "may write both",
    "may read and write",    "Make room on the disk",    "Put this program's own file",
    "try again in a moment", "check it, then try again", "Put the file right as told",
};

bool advises(const QString& message)
{
    for (const QString& advice : kAdvice)
        if (message.contains(advice))
            return true;
    return false;
}

QStringList keptCopies(const QString& path)
{
    const QFileInfo file(path);
    QStringList copies;
    for (const QString& name :
         QDir(file.absolutePath()).entryList({file.fileName() + ".damaged-*"}, QDir::Files))
        copies << QDir(file.absolutePath()).filePath(name);
    return copies;
}

void PrintTo(const Target& target, std::ostream* out)
{
    *out << target.name;
}
void PrintTo(const Damage& damage, std::ostream* out)
{
    *out << damage.name;
}

class DamagedFile : public ::testing::TestWithParam<std::tuple<Target, Damage>> {};

TEST_P(DamagedFile, NoCrashToldWithWhatToDoNoReadableRowLostDamagedBytesKept)
{
    const auto& [target, damage] = GetParam();
    if (damage.needsRoot && geteuid() != 0)
        GTEST_SKIP() << "another user's file and a read-only file for its owner need root to "
                        "hand the files over; as root, the test runs as nobody";
    TemporaryProgramFolder folder;
    fillFiles(folder);
    const QString path = folder.file(target.file);
    const Rows original = allRows(path, target.table);
    ASSERT_FALSE(original.empty());

    const RunAs as = damage.apply(target, path, folder);
    const QFileInfo damaged(path);
    const bool isFile = damaged.isFile() && !damaged.isSymLink();
    const QByteArray damagedBytes = isFile ? readBytes(path) : QByteArray();
    QTemporaryDir scratch;
    const QString damagedCopy = scratch.filePath("damaged");
    writeBytes(damagedCopy, damagedBytes);
    const Rows readable = isFile ? readableRows(damagedCopy, target.table, original) : Rows{};

    const QStringList messages = runStory(target.form(), folder.path(), as);

    // Told, naming the file, with what to do.
    QStringList aboutFile;
    for (const QString& message : messages)
        if (message.contains(target.file))
            aboutFile << message;
    for (const QString& message : aboutFile)
        EXPECT_TRUE(advises(message)) << message.toStdString();

    // The damaged bytes at their place, or in a copy beside it.
    const QFileInfo after(path);
    if (!isFile) {
        EXPECT_EQ(after.isDir(), damaged.isDir());
        EXPECT_EQ(after.isSymLink(), damaged.isSymLink());
        EXPECT_FALSE(aboutFile.isEmpty());
        return;
    }
    const bool unchanged = readBytes(path) == damagedBytes;
    bool kept = unchanged;
    for (const QString& copy : keptCopies(path))
        kept = kept || readBytes(copy) == damagedBytes;

    // Every row the damaged file gave is still there, as the next start finds
    // them (a write that failed halfway is rolled back then).
    if (!unchanged)
        OtherConnection(path).execute(QStringLiteral("SELECT count(*) FROM sqlite_master"));
    const Rows now = readableRows(path, target.table, original);
    for (const auto& [rowid, row] : readable) {
        ASSERT_TRUE(now.count(rowid)) << "row " << rowid << " lost";
        if (!target.storyEditsRows) {
            EXPECT_EQ(now.at(rowid), row) << "row " << rowid;
        }
    }
    if (!unchanged) {
        EXPECT_EQ(integrityOf(path), "ok");
    }
    // Bytes may go unkept only where no row was lost to the damage: a file
    // the program may write in (a cut into free space, a disk that was full).
    if (!kept) {
        EXPECT_EQ(readable.size(), original.size()) << "damaged bytes lost";
    }
    // A file that lost rows, or that the story could not use, is told.
    if (readable.size() < original.size() || damage.told == Told::Always ||
        (damage.told == Told::WhenWritten && target.file != QLatin1String("SETUPTAC.MDB"))) {
        EXPECT_FALSE(aboutFile.isEmpty());
    }
}

std::string caseName(const ::testing::TestParamInfo<std::tuple<Target, Damage>>& info)
{
    return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
}

INSTANTIATE_TEST_SUITE_P(EveryFile, DamagedFile,
                         ::testing::Combine(::testing::ValuesIn(kTargets),
                                            ::testing::ValuesIn(kDamages)),
                         caseName);

} // namespace
} // namespace formdesk::test
