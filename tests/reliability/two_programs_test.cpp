#include "reliability/loop_process.h"
#include "support/program_folder.h"

#include <gtest/gtest.h>

#include <memory>

namespace formdesk::test {
namespace {

// Saves of each program; a longer run is asked for by FORMDESK_SHARED_SAVES.
int savesEach(int inTheSuite)
{
    return loopCount("FORMDESK_SHARED_SAVES", inTheSuite);
}

struct Office {
    const char* what;
    std::vector<const char*> programs;
};

// Programs saving at the same moment into one activity log, and two
// instances of one program into one forms file: every save is there, none
// waits for ever, and no message reaches the user.
TEST(TwoProgramsOneOffice, EverySaveOfBothIsStoredWithoutAMessage)
{
    const int saves = savesEach(40);
    for (const Office& run : {Office{"Varnick and Solbray", {"varnick", "solbray"}},
                              Office{"two Varnicks", {"varnick", "varnick"}},
                              Office{"two Solbrays", {"solbray", "solbray"}}}) {
        TemporaryProgramFolder folder;
        std::vector<std::unique_ptr<LoopProcess>> loops;
        for (size_t i = 0; i < run.programs.size(); ++i)
            loops.push_back(std::make_unique<LoopProcess>(run.programs[i], folder.path(),
                                                          QString("p%1").arg(i), saves));
        QStringList acknowledged;
        for (auto& loop : loops) {
            ASSERT_TRUE(loop->started());
            ASSERT_TRUE(loop->waitForEnd(600000)) << run.what;
            EXPECT_EQ(loop->exitCode(), 0) << run.what;
            EXPECT_EQ(loop->messages(), QStringList()) << run.what;
            const QStringList mine = loop->acknowledged();
            EXPECT_EQ(mine.size(), saves) << run.what;
            acknowledged += mine;
        }
        const QStringList logged =
            columnOf(folder.file("8060Sum.MDB"), "SELECT AppName FROM Activity");
        QStringList stored =
            columnOf(folder.file("Varnick.MDB"), "SELECT AppName FROM Certificates");
        stored += columnOf(folder.file("Solbray.MDB"), "SELECT AppName FROM Certificates");
        for (const QString& name : acknowledged) {
            EXPECT_EQ(stored.count(name), 1) << run.what << " " << name.toStdString();
            EXPECT_EQ(logged.count(name), 1) << run.what << " " << name.toStdString();
        }
    }
}

} // namespace
} // namespace formdesk::test
