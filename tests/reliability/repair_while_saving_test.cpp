#include "reliability/loop_process.h"
#include "support/program_folder.h"

#include <QElapsedTimer>
#include <QFile>
#include <gtest/gtest.h>

namespace formdesk::test {
namespace {

// Where a page of the table that the saving program never reads lies,
// found before that program starts.
struct Page {
    qint64 offset = 0;
    qint64 size = 0;
};

Page paddingPage(TemporaryProgramFolder& folder, const QString& file)
{
    const qint64 page =
        folder.scalar(file, "SELECT rootpage FROM sqlite_master WHERE name = 'Padding'")
            .toLongLong();
    const qint64 pageSize = folder.scalar(file, "PRAGMA page_size").toLongLong();
    return {(page - 1) * pageSize, pageSize};
}

// Overwrites the page in place and without a new change counter: the saving
// program goes on as before, and a program that opens the file now finds it
// damaged.
void damage(const QString& path, const Page& page)
{
    QFile bytes(path);
    ASSERT_TRUE(bytes.open(QIODevice::ReadWrite));
    ASSERT_TRUE(bytes.seek(page.offset));
    ASSERT_EQ(bytes.write(QByteArray(page.size, '\xA5')), page.size);
}

// Waits for `until` while the saving program's output is read, so that it
// never waits on a full pipe.
bool whileSaving(LoopProcess& saving, const std::function<bool()>& until)
{
    QElapsedTimer timer;
    timer.start();
    while (!until()) {
        saving.waitForEnd(20);
        if (timer.elapsed() > 180000)
            return false;
    }
    return true;
}

// One program holds the forms file open and saves again and again; another
// starts on the damaged file and repairs it. The repair goes into the file
// the first one has open: every save it acknowledged, before and after the
// repair, is in the file.
TEST(RepairWhileSaving, EverySaveTheOtherProgramAcknowledgedIsInTheRepairedFile)
{
    TemporaryProgramFolder folder;
    folder.exec("Varnick.MDB", "CREATE TABLE Padding (Text TEXT); "
                               "INSERT INTO Padding VALUES (printf('%0900d', 1))");
    const Page page = paddingPage(folder, "Varnick.MDB");
    LoopProcess saving("varnick", folder.path(), "a", 0);
    ASSERT_TRUE(saving.started());
    ASSERT_TRUE(saving.waitForFirstAcknowledgement(120000));
    damage(folder.file("Varnick.MDB"), page);
    ASSERT_NE(integrityOf(folder.file("Varnick.MDB")), QStringLiteral("ok"));

    LoopProcess repairing("varnick", folder.path(), "b", 5);
    ASSERT_TRUE(repairing.started());
    ASSERT_TRUE(whileSaving(saving, [&] { return repairing.waitForEnd(20); }));
    const qsizetype savedAtRepair = saving.acknowledged().size();
    ASSERT_TRUE(
        whileSaving(saving, [&] { return saving.acknowledged().size() >= savedAtRepair + 5; }));
    saving.kill();

    // The check behind the window found the damage: told in the bar.
    EXPECT_EQ(repairing.messages(), QStringList()) << repairing.messages().join('\n').toStdString();
    const QStringList repairedTold = repairing.news();
    ASSERT_EQ(repairedTold.size(), 1) << repairedTold.join('\n').toStdString();
    EXPECT_TRUE(repairedTold[0].contains("was damaged and has been repaired"));
    EXPECT_EQ(saving.messages(), QStringList()) << saving.messages().join('\n').toStdString();
    EXPECT_EQ(repairing.acknowledged().size(), 5);
    const QStringList stored =
        columnOf(folder.file("Varnick.MDB"), "SELECT AppName FROM Certificates");
    for (const QString& name : saving.acknowledged() + repairing.acknowledged())
        EXPECT_EQ(stored.count(name), 1) << name.toStdString();
    EXPECT_EQ(integrityOf(folder.file("Varnick.MDB")), QStringLiteral("ok"));
}

} // namespace
} // namespace formdesk::test
