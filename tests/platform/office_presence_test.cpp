#include "core/platform/office_presence.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace formdesk {
namespace {

using Kind = OfficePresence::Kind;
using Outcome = OfficePresence::Outcome;

struct PresenceCase {
    const char* name;
    Kind held;
    Kind wanted;
    Outcome outcome;
};

class OfficePresenceLock : public ::testing::TestWithParam<PresenceCase> {};

// Programs share the data folder with each other; a restore shares it with
// none. Each lock is its own open file's: two in one process meet as two in
// two processes would.
TEST_P(OfficePresenceLock, IsSharedAmongProgramsAndExclusiveForARestore)
{
    const PresenceCase& c = GetParam();
    QTemporaryDir folder;
    std::unique_ptr<OfficePresence> first;
    ASSERT_EQ(OfficePresence::take(folder.path(), c.held, first), Outcome::Taken);
    std::unique_ptr<OfficePresence> second;
    EXPECT_EQ(OfficePresence::take(folder.path(), c.wanted, second), c.outcome);
    EXPECT_EQ(second != nullptr, c.outcome == Outcome::Taken);
    // Let go of, the folder is free for anyone.
    first.reset();
    second.reset();
    std::unique_ptr<OfficePresence> after;
    EXPECT_EQ(OfficePresence::take(folder.path(), Kind::Exclusive, after), Outcome::Taken);
}

INSTANTIATE_TEST_SUITE_P(Cases, OfficePresenceLock,
                         ::testing::Values(PresenceCase{"twoPrograms", Kind::Shared, Kind::Shared,
                                                        Outcome::Taken},
                                           PresenceCase{"restoreWhileAProgramRuns", Kind::Shared,
                                                        Kind::Exclusive, Outcome::HeldByAnother},
                                           PresenceCase{"programDuringARestore", Kind::Exclusive,
                                                        Kind::Shared, Outcome::HeldByAnother}),
                         [](const auto& each) { return std::string(each.param.name); });

// A POSIX record lock would be dropped by closing any descriptor of the file
// in the process; this lock is not.
TEST(OfficePresenceLock, HoldsWhenTheProcessClosesAnotherDescriptorOfTheFile)
{
    QTemporaryDir folder;
    std::unique_ptr<OfficePresence> program;
    ASSERT_EQ(OfficePresence::take(folder.path(), Kind::Shared, program), Outcome::Taken);
    {
        QFile file(QDir(folder.path()).filePath(OfficePresence::kFileName));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    }
    std::unique_ptr<OfficePresence> restore;
    EXPECT_EQ(OfficePresence::take(folder.path(), Kind::Exclusive, restore),
              Outcome::HeldByAnother);
}

TEST(OfficePresenceLock, CannotBeMadeInAMissingFolder)
{
    QTemporaryDir folder;
    std::unique_ptr<OfficePresence> presence;
    EXPECT_EQ(OfficePresence::take(folder.filePath("gone"), Kind::Shared, presence),
              Outcome::CannotBeMade);
    EXPECT_EQ(OfficePresence::holdWhileRunning(folder.filePath("gone")), nullptr);
}

} // namespace
} // namespace formdesk
