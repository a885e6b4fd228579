#include "reliability/loop_process.h"
#include "support/program_folder.h"

#include <QSet>
#include <QThread>
#include <gtest/gtest.h>

#include <cstdio>
#include <random>

namespace formdesk::test {
namespace {

// Rounds in the suite; a longer run is asked for by FORMDESK_CRASH_ROUNDS.
int rounds(int inTheSuite)
{
    return loopCount("FORMDESK_CRASH_ROUNDS", inTheSuite);
}

const QStringList kDataFiles = {"Varnick.MDB", "Solbray.MDB", "8060Sum.MDB", "FORMPOS.MDB",
                                "SETUPTAC.MDB"};

// A save loop is killed at a random moment, again and again on the same
// files: every file stays whole, every save the program acknowledged is there
// with its log row, no form is there in part, and no form is there without
// its log row nor a log row without its form.
TEST(CrashDuringSave, EveryAcknowledgedSaveSurvivesAKillAndNoFormIsHalfWritten)
{
    TemporaryProgramFolder folder;
    std::mt19937 random(20261213);
    QStringList acknowledged[2];
    const char* modes[2] = {"varnick", "solbray"};
    const char* formsFiles[2] = {"Varnick.MDB", "Solbray.MDB"};
    const char* results[2] = {"Y", "N"}; // the Result each program logs
    QSet<QString> formsWithoutRow;
    QSet<QString> rowsWithoutForm;
    const int total = rounds(8);
    for (int round = 0; round < total; ++round) {
        const int which = round % 2;
        LoopProcess loop(modes[which], folder.path(), QString("r%1").arg(round), 0);
        ASSERT_TRUE(loop.started());
        // Mostly in the middle of saving; now and then while starting.
        if (round % 4 != 3) {
            ASSERT_TRUE(loop.waitForFirstAcknowledgement(60000)) << "round " << round;
        }
        QThread::msleep(std::uniform_int_distribution<int>(0, 400)(random));
        loop.kill();
        acknowledged[which] += loop.acknowledged();
        EXPECT_TRUE(loop.messages().isEmpty()) << loop.messages().join('\n').toStdString();

        for (const QString& file : kDataFiles)
            ASSERT_EQ(integrityOf(folder.file(file)), "ok")
                << file.toStdString() << " round " << round;
        for (int form = 0; form < 2; ++form) {
            const QString forms = folder.file(formsFiles[form]);
            const QStringList stored = columnOf(forms, "SELECT AppName FROM Certificates");
            const QStringList logged =
                columnOf(folder.file("8060Sum.MDB"), "SELECT AppName FROM Activity");
            for (const QString& name : acknowledged[form]) {
                EXPECT_EQ(stored.count(name), 1) << name.toStdString();
                EXPECT_EQ(logged.count(name), 1) << name.toStdString();
            }
            // A form is there whole or not at all.
            const QStringList halves =
                columnOf(forms, "SELECT AppName FROM Certificates WHERE AppName LIKE 'Loop, %' "
                                "AND (AppAddress IS NOT AppName || ' street' OR AppCSZ IS NOT "
                                "AppName || ' town')");
            EXPECT_TRUE(halves.isEmpty()) << halves.join(", ").toStdString();
            // A form and its log row are stored together or not at all.
            const QStringList loopForms =
                columnOf(forms, "SELECT AppName FROM Certificates WHERE AppName LIKE 'Loop, %'");
            const QStringList loopRows =
                columnOf(folder.file("8060Sum.MDB"),
                         QString("SELECT AppName FROM Activity WHERE AppName LIKE 'Loop, %' "
                                 "AND Result = '%1'")
                             .arg(results[form]));
            for (const QString& name : loopForms)
                if (!loopRows.contains(name))
                    formsWithoutRow.insert(name);
            for (const QString& name : loopRows)
                if (!loopForms.contains(name))
                    rowsWithoutForm.insert(name);
        }
    }
    const qsizetype saves = acknowledged[0].size() + acknowledged[1].size();
    std::printf("crash rounds %d, acknowledged saves %lld, forms without log row %lld, log rows "
                "without form %lld\n",
                total, static_cast<long long>(saves),
                static_cast<long long>(formsWithoutRow.size()),
                static_cast<long long>(rowsWithoutForm.size()));
    EXPECT_GT(saves, 0);
    EXPECT_TRUE(formsWithoutRow.isEmpty()) << formsWithoutRow.values().join(", ").toStdString();
    EXPECT_TRUE(rowsWithoutForm.isEmpty()) << rowsWithoutForm.values().join(", ").toStdString();
}

// The box places are saved when the program ends: a kill in the middle leaves
// FORMPOS.MDB whole, with either the old places or the new ones.
TEST(CrashDuringSave, ThePlacesAreWholeAfterAKillWhileTheyAreSaved)
{
    TemporaryProgramFolder folder;
    std::mt19937 random(8060);
    int lastPlaced = -1;
    const int total = rounds(4);
    for (int round = 0; round < total; ++round) {
        LoopProcess loop("positions", folder.path(), "p", 0);
        ASSERT_TRUE(loop.started());
        ASSERT_TRUE(loop.waitForFirstAcknowledgement(60000));
        QThread::msleep(std::uniform_int_distribution<int>(0, 600)(random));
        loop.kill();
        const QStringList placed = loop.acknowledged();
        ASSERT_FALSE(placed.isEmpty());
        lastPlaced = placed.last().toInt();
        ASSERT_EQ(integrityOf(folder.file("FORMPOS.MDB")), "ok");
        // Box 1 is the second row of the certificate form's table.
        const QStringList left =
            columnOf(folder.file("FORMPOS.MDB"), "SELECT inileft FROM Form1 LIMIT 1 OFFSET 1");
        ASSERT_EQ(left.size(), 1);
        const int stored = static_cast<int>(left.front().toDouble());
        // The acknowledged place, or the one saved after it before the kill.
        EXPECT_TRUE(stored == lastPlaced || stored == lastPlaced + 1)
            << stored << " after " << lastPlaced;
        const QStringList rows = columnOf(folder.file("FORMPOS.MDB"), "SELECT count(*) FROM Form1");
        EXPECT_EQ(rows, QStringList{"23"});
    }
}

} // namespace
} // namespace formdesk::test
