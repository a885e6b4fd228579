// Several desks saving into one office on the test server at once, and the
// server stopped without warning while they save.
#include "reliability/loop_process.h"
#include "support/program_folder.h"
#include "support/server_office.h"

#include <QProcess>
#include <QSet>
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <random>

namespace formdesk::test {
namespace {

const QString kForms4 = QStringLiteral("varnick.\"Certificates\"");
const QString kForms5 = QStringLiteral("solbray.\"Certificates\"");
const QString kLog = QStringLiteral("\"8060sum\".\"Activity\"");

// Every name of the forms tables and of the log, each as often as stored.
struct Stored {
    explicit Stored(const ServerOffice& office)
        : forms(office.column("SELECT \"AppName\" FROM " + kForms4) +
                office.column("SELECT \"AppName\" FROM " + kForms5)),
          logged(office.column("SELECT \"AppName\" FROM " + kLog))
    {
    }
    QStringList forms;
    QStringList logged;
};

struct Desks {
    const char* what;
    std::vector<const char*> programs;
};

std::vector<std::unique_ptr<LoopProcess>>
startDesks(const Desks& desks, const TemporaryProgramFolder& folder, int saves)
{
    std::vector<std::unique_ptr<LoopProcess>> loops;
    for (size_t i = 0; i < desks.programs.size(); ++i)
        loops.push_back(std::make_unique<LoopProcess>(desks.programs[i], folder.path(),
                                                      QString("desk%1").arg(i), saves));
    return loops;
}

TEST(OfficeServerDesks, EveryFormAndLogRowOfTwoDesksSavingAtOnceIsStoredOnce)
{
    FORMDESK_SKIP_WITHOUT_TEST_SERVER();
    const int saves = loopCount("FORMDESK_SERVER_SAVES", 200);
    for (const Desks& run : {Desks{"Varnick and Solbray", {"varnick", "solbray"}},
                             Desks{"two Varnicks", {"varnick", "varnick"}}}) {
        TemporaryProgramFolder folder;
        ServerOffice office(folder.path());
        office.becomeDataPathOf(folder.path());
        auto loops = startDesks(run, folder, saves);
        QStringList acknowledged;
        for (auto& loop : loops) {
            ASSERT_TRUE(loop->started());
            ASSERT_TRUE(loop->waitForEnd(900000)) << run.what;
            EXPECT_EQ(loop->exitCode(), 0) << run.what;
            EXPECT_EQ(loop->messages(), QStringList()) << run.what;
            EXPECT_EQ(loop->acknowledged().size(), saves) << run.what;
            acknowledged += loop->acknowledged();
        }
        const Stored stored(office);
        EXPECT_EQ(stored.forms.size(), acknowledged.size()) << run.what;
        EXPECT_EQ(stored.logged.size(), acknowledged.size()) << run.what;
        for (const QString& name : acknowledged) {
            EXPECT_EQ(stored.forms.count(name), 1) << run.what << " " << name.toStdString();
            EXPECT_EQ(stored.logged.count(name), 1) << run.what << " " << name.toStdString();
        }
    }
}

// A desk killed without warning in the middle of its saves, round after
// round on one office: every save a desk acknowledged is stored once, no
// form is stored without its log row and no log row without its form.
TEST(OfficeServerCrash, EveryAcknowledgedSaveSurvivesAKillOfTheDesk)
{
    FORMDESK_SKIP_WITHOUT_TEST_SERVER();
    TemporaryProgramFolder folder;
    ServerOffice office(folder.path());
    office.becomeDataPathOf(folder.path());
    std::mt19937 random(20261213);
    QStringList acknowledged;
    const int total = loopCount("FORMDESK_CRASH_ROUNDS", 6);
    for (int round = 0; round < total; ++round) {
        LoopProcess loop(round % 2 == 0 ? "varnick" : "solbray", folder.path(),
                         QString("k%1").arg(round), 0);
        ASSERT_TRUE(loop.started());
        ASSERT_TRUE(loop.waitForFirstAcknowledgement(120000)) << "round " << round;
        loop.pump(std::uniform_int_distribution<int>(0, 400)(random));
        loop.kill();
        acknowledged += loop.acknowledged();
        EXPECT_TRUE(loop.messages().isEmpty()) << loop.messages().join('\n').toStdString();
    }
    const Stored stored(office);
    for (const QString& name : acknowledged) {
        EXPECT_EQ(stored.forms.count(name), 1) << name.toStdString();
        EXPECT_EQ(stored.logged.count(name), 1) << name.toStdString();
    }
    const QSet<QString> forms(stored.forms.begin(), stored.forms.end());
    const QSet<QString> logged(stored.logged.begin(), stored.logged.end());
    const QSet<QString> formsWithoutRow = QSet<QString>(forms).subtract(logged);
    const QSet<QString> rowsWithoutForm = QSet<QString>(logged).subtract(forms);
    std::printf("server crash rounds %d, acknowledged saves %lld, forms without log row %lld, "
                "log rows without form %lld\n",
                total, static_cast<long long>(acknowledged.size()),
                static_cast<long long>(formsWithoutRow.size()),
                static_cast<long long>(rowsWithoutForm.size()));
    EXPECT_GT(acknowledged.size(), 0);
    EXPECT_TRUE(formsWithoutRow.isEmpty()) << formsWithoutRow.values().join(", ").toStdString();
    EXPECT_TRUE(rowsWithoutForm.isEmpty()) << rowsWithoutForm.values().join(", ").toStdString();
    EXPECT_EQ(stored.forms.size(), forms.size()) << "a form stored twice";
}

// The test server's cluster, as pg_virtualenv made it ("15/regress"),
// stopped and started through pg_ctlcluster, which runs pg_ctl as the
// cluster's owner.
class TestCluster {
public:
    explicit TestCluster(const ServerOffice& office)
        : name_(office.scalar("SHOW cluster_name").split('/'))
    {
    }
    bool known() const { return name_.size() == 2; }
    bool control(const QStringList& action) const
    {
        QProcess control;
        control.start("pg_ctlcluster", name_ + action);
        return control.waitForFinished(120000) && control.exitCode() == 0;
    }

private:
    QStringList name_;
};

// A save cut off by the server's stop is either whole or not there at all;
// every save a desk acknowledged is stored once; each desk is told while the
// server is away and saves again once it is back, without being restarted.
TEST(OfficeServerStop, EveryAcknowledgedSaveSurvivesAnImmediateStopAndTheDesksWorkAgain)
{
    FORMDESK_SKIP_WITHOUT_TEST_SERVER();
    TemporaryProgramFolder folder;
    ServerOffice office(folder.path());
    office.becomeDataPathOf(folder.path());
    auto loops = startDesks(Desks{"Varnick and Solbray", {"varnick", "solbray"}}, folder, 0);
    const auto pumpAll = [&loops](int ms) {
        for (auto& loop : loops)
            loop->pump(ms / int(loops.size()));
    };
    for (auto& loop : loops)
        ASSERT_TRUE(loop->waitForFirstAcknowledgement(120000));
    pumpAll(500);

    const TestCluster cluster(office);
    ASSERT_TRUE(cluster.known());
    ASSERT_TRUE(cluster.control({"stop", "-m", "immediate"}));
    pumpAll(1500);
    ASSERT_TRUE(cluster.control({"start"}));

    std::vector<int> beforeRestart;
    for (auto& loop : loops)
        beforeRestart.push_back(int(loop->acknowledged().size()));
    // Working again: each desk acknowledges saves after the restart.
    for (size_t i = 0; i < loops.size(); ++i) {
        bool savedAgain = false;
        for (int waited = 0; waited < 120000 && !savedAgain; waited += 200) {
            pumpAll(200);
            savedAgain = loops[i]->acknowledged().size() >= beforeRestart[i] + 5;
        }
        EXPECT_TRUE(savedAgain) << "desk " << i << " saves nothing after the restart";
        EXPECT_FALSE(loops[i]->messages().isEmpty()) << "desk " << i << " was not told";
    }
    QStringList acknowledged;
    for (auto& loop : loops) {
        loop->kill();
        acknowledged += loop->acknowledged();
    }

    const Stored stored(office);
    for (const QString& name : acknowledged) {
        EXPECT_EQ(stored.forms.count(name), 1) << name.toStdString();
        EXPECT_EQ(stored.logged.count(name), 1) << name.toStdString();
    }
    // Nothing half: each stored form has its log row and each row its form.
    QStringList forms = stored.forms;
    QStringList logged = stored.logged;
    forms.sort();
    logged.sort();
    EXPECT_EQ(forms, logged);
    EXPECT_EQ(forms.removeDuplicates(), 0);
}

} // namespace
} // namespace formdesk::test
