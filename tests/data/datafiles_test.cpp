/*
 * Checks that layOutDataFiles copies the delivered data files into a fresh temporary folder. Each
 * file must end up readable and writable by its owner, with no group or other bits set. A second
 * lay-out must create only the files that went missing and leave existing ones as they are. The
 * position file must hold as many rows per form table as each form definition declares.
 */
#include "data/datafiles.h"
#include "data/delivered_positions.h"
#include "forms/forms.h"
#include "support/sqlite_fixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace formdesk::test {
namespace {

// Runs the lay-out from the build's data directory with the delivered positions, and fails the
// test with the returned error text when it fails.
bool layOut(const QString& folder, QStringList* created = nullptr)
{
    QString error;
    const bool done = layOutDataFiles(QStringLiteral(FORMDESK_DATA_DIR), folder,
                                      deliveredPositions(), created, &error);
    // A helper that returns bool cannot use ASSERT, so it records the failure with EXPECT and
    // callers stop the test through ASSERT_TRUE on its result.
    EXPECT_TRUE(done) << error.toStdString();
    return done;
}

TEST(DeliveredFiles, AreLaidOutReadableAndWritableByTheirOwnerOnly)
{
    QTemporaryDir folder;
    QStringList created;
    ASSERT_TRUE(layOut(folder.path(), &created));
    EXPECT_EQ(created.size(), deliveredDataFiles().size());
    for (const DataFile& file : deliveredDataFiles()) {
        const QString path = QDir(folder.path()).filePath(file.fileName);
        // Any group or other bit, execute included, fails the check; owner execute is not looked
        // at.
        const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                          QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
        const QFile::Permissions permissions = QFile::permissions(path);
        EXPECT_EQ(permissions & others, QFile::Permissions()) << file.fileName.toStdString();
        EXPECT_TRUE(permissions.testFlags(QFile::ReadOwner | QFile::WriteOwner))
            << file.fileName.toStdString();
    }
}

TEST(DeliveredFiles, AFileThatExistsIsNeverOverwritten)
{
    QTemporaryDir folder;
    ASSERT_TRUE(layOut(folder.path()));
    const QString forms = QDir(folder.path()).filePath("Varnick.MDB");
    OtherConnection(forms).execute("INSERT INTO Certificates (AppName) VALUES ('Office data')");
    // The first file gets a row it was not delivered with, and a second file is removed. The next
    // lay-out must report only the removed file as created, and the first must still hold its
    // inserted row.
    QFile::remove(QDir(folder.path()).filePath("Solbray.MDB"));

    QStringList created;
    ASSERT_TRUE(layOut(folder.path(), &created));
    EXPECT_EQ(created, QStringList{"Solbray.MDB"});
    EXPECT_EQ(OtherConnection(forms).column("SELECT AppName FROM Certificates"),
              QStringList{"Office data"});
}

TEST(DeliveredFiles, PositionFileHoldsEveryEntryOfBothForms)
{
    QTemporaryDir folder;
    ASSERT_TRUE(layOut(folder.path()));
    OtherConnection positions(QDir(folder.path()).filePath("FORMPOS.MDB"));
    for (const FormDefinition* form : {&form8060_4(), &form8060_5()})
        EXPECT_EQ(positions.column(QString("SELECT count(*) FROM %1").arg(form->positionTable)),
                  QStringList{QString::number(form->positionEntries)});
}

} // namespace
} // namespace formdesk::test
