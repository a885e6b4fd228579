/*
 * Tests that PositionTable::save writes a position table in FORMPOS.MDB as one unit. A SQLite
 * trigger refuses one write partway through. The save must then throw DbError and leave the stored
 * rows as they were. Once the trigger is dropped, the same object must store every row.
 */
#include "core/sheet/position_table.h"
#include "support/program_folder.h"

#include <gtest/gtest.h>

namespace formdesk::test {
namespace {

using Rows = std::vector<std::vector<QVariant>>;

const QString kFile = QStringLiteral("FORMPOS.MDB");
const QString kTable = QStringLiteral("Form1");

Rows storedRows(const TemporaryProgramFolder& folder)
{
    // Rows come back in rowid order, so before and after compare row by row.
    return folder.query(
        kFile, QStringLiteral("SELECT rowid, inileft, initop FROM %1 ORDER BY rowid").arg(kTable));
}

std::vector<std::optional<QPoint>> newPlaces(int count)
{
    std::vector<std::optional<QPoint>> places;
    // Entry i goes to (7000+i, 9000+i). Each place is distinct, and the last row shows whether the
    // save reached its end.
    for (int i = 0; i < count; ++i)
        places.emplace_back(QPoint(7000 + i, 9000 + i));
    return places;
}

// A store failing partway, after earlier rows were stored, leaves every row as
// it was; once the cause is gone the next save stores them all.
TEST(PositionTable, SaveStoresEveryRowOrNone)
{
    const struct {
        const char* name;
        const char* trigger;
        int extraEntries;
    } cases[] = {
        {"an edited row refused",
         "BEFORE UPDATE ON Form1 WHEN new.rowid = 5 BEGIN SELECT RAISE(ABORT, 'refused'); END", 0},
        {"an added row refused", "BEFORE INSERT ON Form1 BEGIN SELECT RAISE(ABORT, 'refused'); END",
         2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TemporaryProgramFolder folder;
        const Rows before = storedRows(folder);
        ASSERT_GT(before.size(), 5u);
        // The second case asks for two entries more than are stored, so the save must add rows,
        // and the insert trigger refuses them.
        const int entries = static_cast<int>(before.size()) + c.extraEntries;
        folder.exec(kFile, QStringLiteral("CREATE TRIGGER Refuse %1").arg(c.trigger));
        PositionTable positions(ProgramFolder(folder.path()), kTable, entries);
        positions.load();

        // The failing save must leave the table exactly as read.
        EXPECT_THROW(positions.save(newPlaces(entries)), DbError);
        EXPECT_EQ(storedRows(folder), before);

        folder.exec(kFile, QStringLiteral("DROP TRIGGER Refuse"));
        positions.save(newPlaces(entries));
        const Rows after = storedRows(folder);
        // With 20 entries, the last row must read (7019, 9019).
        ASSERT_EQ(after.size(), static_cast<size_t>(entries));
        EXPECT_EQ(after.back().at(1).toInt(), 7000 + entries - 1);
        EXPECT_EQ(after.back().at(2).toInt(), 9000 + entries - 1);
    }
}

} // namespace
} // namespace formdesk::test
