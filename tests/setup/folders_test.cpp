/*
 * Tests how a folder stored in the set-up table is read as a folder of this system, and how the
 * program folder builds its file names.
 */
#include "core/setup/folders.h"

#include <gtest/gtest.h>

namespace formdesk {
namespace {

struct FolderCase {
    QString stored;
    QString native;
};

TEST(StoredFolder, ReadsAsAFolderOfThisSystemEndingInTheSeparator)
{
    const ProgramFolder program("/opt/varnick");
    // Drive-letter folders are matched without regard to case. The one equal to the standard
    // installation folder becomes the program folder, and the others lose their drive letter.
    // Every result ends in one separator, spaces around the text are dropped, and blank text stays
    // empty.
    const std::vector<FolderCase> cases = {
        {"C:\\Varnick\\", "/opt/varnick/"},    // the standard installation folder
        {"c:\\VARNICK", "/opt/varnick/"},      // any case, separator or not
        {"D:\\Data\\Forms\\", "/Data/Forms/"}, // another drive-letter folder
        {"/srv/forms/", "/srv/forms/"},
        {"/srv/forms", "/srv/forms/"},
        {"  /srv/forms/  ", "/srv/forms/"},
        {"", ""},
        {"   ", ""},
    };
    for (const FolderCase& c : cases)
        EXPECT_EQ(storedFolderToNative(c.stored, program, "C:\\Varnick\\").toStdString(),
                  c.native.toStdString())
            << c.stored.toStdString();
}

TEST(ProgramFolder, FileNamesAreAppendedWithASeparator)
{
    // A trailing separator is dropped from path(), and asDataFolder() adds one back.
    const ProgramFolder program("/opt/varnick/");
    EXPECT_EQ(program.path(), "/opt/varnick");
    EXPECT_EQ(program.setupDatabase(), "/opt/varnick/SETUPTAC.MDB");
    EXPECT_EQ(program.asDataFolder(), "/opt/varnick/");
}

} // namespace
} // namespace formdesk
