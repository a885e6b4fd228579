/*
 * Checks how the program's data folder is chosen and made. chooseProgramFolder turns
 * ProgramSurroundings (bin folder, named folder, data home, home, installed flag) into a
 * ProgramFolderChoice: the folder, where the delivered files come from, and whether parent folders
 * may be made. surroundingsOf sets the installed flag by looking at the disk. prepareProgramFolder
 * then lays out that choice: a new folder gets owner-only copies of the delivered files, an
 * existing one is left as it is, and a folder that cannot be made yields a message saying what to
 * do, while an empty string means success.
 */
#include "core/platform/program_folder.h"
#include "core/platform/program_folder_choice.h"

#include "support/program_folder.h"

#include "data/datafiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace formdesk {
namespace {

// Mode 0700, expected of the made program folder and of each parent it had to make.
constexpr QFile::Permissions ownerOnlyFolder =
    QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
constexpr QFile::Permissions ownerOnlyFile = QFile::ReadOwner | QFile::WriteOwner;

// Permissions as the file system keeps them, without Qt's per-user copies.
QFile::Permissions modeOf(const QString& path)
{
    // Masking off the User bits leaves the owner, group and other bits, so a 0600 copy compares
    // equal to ownerOnlyFile whoever runs the test.
    return QFileInfo(path).permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
}

TEST(ProgramFolderChoice, FollowsTheLayoutTheEnvironmentAndTheOption)
{
    const QString buildBin = "/src/build/bin";
    const QString usrBin = "/usr/bin";
    const QString share = "/usr/share/formdesk";
    // A named folder wins, with its trailing slash dropped and no parents made. A build tree uses
    // its own bin folder and ignores the data home. An installed program uses an absolute data
    // home plus /formdesk, and falls back to home/.local/share/formdesk when the data home is
    // unset or relative. It takes its delivered files from share/formdesk beside its bin, so
    // /opt/fd/bin gives /opt/fd/share/formdesk.
    const struct {
        const char* situation;
        ProgramSurroundings around;
        ProgramFolderChoice expected;
    } cases[] = {
        {"build tree", {buildBin, "", "", "/home/ann", false}, {buildBin, "", false}},
        {"build tree, data home set",
         {buildBin, "", "/data/ann", "/home/ann", false},
         {buildBin, "", false}},
        {"build tree, folder named",
         {buildBin, "/media/usb/desk", "", "/home/ann", false},
         {"/media/usb/desk", "", false}},
        {"installed, data home unset",
         {usrBin, "", "", "/home/ann", true},
         {"/home/ann/.local/share/formdesk", share, true}},
        {"installed, data home absolute",
         {usrBin, "", "/data/ann/", "/home/ann", true},
         {"/data/ann/formdesk", share, true}},
        {"installed, data home relative",
         {usrBin, "", "data/ann", "/home/ann", true},
         {"/home/ann/.local/share/formdesk", share, true}},
        {"installed, folder named",
         {usrBin, "/media/usb/desk/", "/data/ann", "/home/ann", true},
         {"/media/usb/desk", share, false}},
        {"installed elsewhere",
         {"/opt/fd/bin", "", "", "/home/ann", true},
         {"/home/ann/.local/share/formdesk", "/opt/fd/share/formdesk", true}},
    };
    // Each field is compared on its own, so a failure names both the situation and the field that
    // differs.
    for (const auto& c : cases) {
        const ProgramFolderChoice chosen = chooseProgramFolder(c.around);
        EXPECT_EQ(chosen.folder, c.expected.folder) << c.situation;
        EXPECT_EQ(chosen.deliveredFrom, c.expected.deliveredFrom) << c.situation;
        EXPECT_EQ(chosen.makeParents, c.expected.makeParents) << c.situation;
    }
}

// A bin folder counts as installed only when its name is bin and the share/formdesk beside it
// holds the setup file; that folder existing, even empty, is not enough.
TEST(ProgramFolderChoice, InstalledMeansTheDeliveredFilesLieBesideBin)
{
    QTemporaryDir root;
    const QString prefix = root.path() + "/usr";
    QDir().mkpath(prefix + "/bin");
    QDir().mkpath(prefix + "/libexec");
    EXPECT_FALSE(surroundingsOf(prefix + "/bin", {}).installed) << "no share/formdesk";
    QDir().mkpath(prefix + "/share/formdesk");
    EXPECT_FALSE(surroundingsOf(prefix + "/bin", {}).installed) << "share/formdesk is empty";
    QFile setup(prefix + "/share/formdesk/" + datafile::setup);
    ASSERT_TRUE(setup.open(QIODevice::WriteOnly));
    setup.close();
    EXPECT_TRUE(surroundingsOf(prefix + "/bin", {}).installed);
    EXPECT_FALSE(surroundingsOf(prefix + "/libexec", {}).installed) << "not a bin/ folder";
}

// Order counts: QStringList equality compares element by element, so the build's list and
// datafile::delivered must name the same files in the same order.
TEST(ProgramFolderChoice, DeliveredFilesAreTheOnesTheBuildLaysOut)
{
    QStringList built;
    for (const DataFile& file : deliveredDataFiles())
        built << file.fileName;
    EXPECT_EQ(built, datafile::delivered);
}

// A fresh home and a fresh set of delivered files. The choice points three levels into the home,
// so .local and .local/share must be made, which makeParents allows.
struct UserFolder {
    test::TemporaryProgramFolder delivered;
    QTemporaryDir home;
    ProgramFolderChoice choice() const
    {
        return {home.path() + "/.local/share/formdesk", delivered.path(), true};
    }
};

// The exact listing, hidden entries included, shows only the delivered files, and .local/share
// holds only formdesk, so nothing used while building is left behind; each copy must also match
// its source byte for byte.
TEST(ProgramFolderChoice, NewUserFolderGetsOwnerOnlyCopiesOfTheDeliveredFiles)
{
    UserFolder f;
    const ProgramFolderChoice choice = f.choice();
    EXPECT_EQ(prepareProgramFolder(choice, datafile::delivered), "");
    EXPECT_EQ(modeOf(choice.folder), ownerOnlyFolder);
    EXPECT_EQ(modeOf(f.home.path() + "/.local"), ownerOnlyFolder) << "parents made owner-only";
    EXPECT_EQ(
        QDir(choice.folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList({"8060Sum.MDB", "FORMPOS.MDB", "SETUPTAC.MDB", "Solbray.MDB", "Varnick.MDB"}))
        << "no building folder is left beside it";
    EXPECT_EQ(QDir(f.home.path() + "/.local/share")
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList({"formdesk"}));
    for (const QString& name : datafile::delivered) {
        const QString copy = choice.folder + "/" + name;
        EXPECT_EQ(modeOf(copy), ownerOnlyFile) << name.toStdString();
        QFile a(copy), b(f.delivered.file(name));
        ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
        EXPECT_EQ(a.readAll(), b.readAll()) << name.toStdString();
    }
}

TEST(ProgramFolderChoice, AnExistingFolderIsNeverLaidOutAgain)
{
    UserFolder f;
    const ProgramFolderChoice choice = f.choice();
    ASSERT_EQ(prepareProgramFolder(choice, datafile::delivered), "");
    // Removing one file from the laid-out folder shows that a second call treats the folder as
    // existing and does not fill in what is missing.
    ASSERT_TRUE(QFile::remove(choice.folder + "/" + datafile::activityLog));
    EXPECT_EQ(prepareProgramFolder(choice, datafile::delivered), "");
    EXPECT_FALSE(QFileInfo::exists(choice.folder + "/" + datafile::activityLog))
        << "a missing file is never made again";

    // A link to a disk that is not there stays a link.
    QTemporaryDir other;
    const QString link = other.path() + "/formdesk";
    // With a dangling link, prepareProgramFolder returns success without making the link's target
    // or replacing the link.
    ASSERT_TRUE(QFile::link(other.path() + "/unmounted", link));
    EXPECT_EQ(prepareProgramFolder({link, f.delivered.path(), true}, datafile::delivered), "");
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_FALSE(QFileInfo::exists(other.path() + "/unmounted"));
}

// Three failures. The first is a named folder whose parent is missing. The second is a named
// folder with no delivered files to lay out (deliveredFrom empty). The third is a source that
// lacks a delivered file: here root itself, which holds no SETUPTAC.MDB.
TEST(ProgramFolderChoice, AFolderThatCannotBeMadeIsNamedWithWhatToDo)
{
    test::TemporaryProgramFolder delivered;
    QTemporaryDir root;
    const struct {
        const char* situation;
        ProgramFolderChoice choice;
        QString expected;
    } cases[] = {
        {"named on the command line, disk not connected",
         {root.path() + "/usb/desk", delivered.path(), false},
         "The folder " + root.path() + "/usb does not exist, so the program folder " + root.path() +
             "/usb/desk cannot be made in it. Connect the disk that holds it, " +
             "or name another folder."},
        {"named on the command line from the build tree",
         {root.path() + "/desk", "", false},
         "The program folder " + root.path() +
             "/desk does not exist. Name a folder that holds the program's data files."},
        {"a delivered file missing",
         {root.path() + "/desk", root.path(), true},
         "The program folder " + root.path() + "/desk could not be made: " + root.path() +
             "/SETUPTAC.MDB was not copied (Cannot open " + root.path() +
             "/SETUPTAC.MDB for input). Make room or allow writing there, then start the "
             "program again."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(prepareProgramFolder(c.choice, datafile::delivered).toStdString(),
                  c.expected.toStdString())
            << c.situation;
        // After each failure the folder is absent and root is empty, so a partly made folder and
        // any copies in it are gone by the time the message is returned.
        EXPECT_FALSE(QFileInfo::exists(c.choice.folder)) << c.situation;
        EXPECT_EQ(
            QDir(root.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList())
            << c.situation << ": nothing is left behind";
    }
}

// makeParents is false, but the parent exists, so the folder itself is still made in it and
// filled.
TEST(ProgramFolderChoice, NamedFolderOfAnInstalledProgramIsLaidOutInItsParent)
{
    test::TemporaryProgramFolder delivered;
    QTemporaryDir usb;
    const ProgramFolderChoice choice{usb.path() + "/desk", delivered.path(), false};
    EXPECT_EQ(prepareProgramFolder(choice, datafile::delivered), "");
    EXPECT_TRUE(QFileInfo(choice.folder + "/" + datafile::setup).isFile());
}

} // namespace
} // namespace formdesk
