/*
 * Checks PdfFile, which draws a PDF through its surface and puts it at the target path only when
 * commit succeeds. commit returns no value on success, or a message saying why it failed. The
 * tests cover the permissions of a new file, an old file left untouched when nothing is committed
 * or the disk fills, and a folder that does not exist. They also check that PdfPages, writing onto
 * an already open device, reports a full device from finish.
 */
#include "core/printing/pdf_file.h"

#include "core/printing/pdf_pages.h"
#include "core/printing/print_surface.h"
#include "support/file_size_limit.h"
#include "support/gtest_value_printers.h"
#include "support/sqlite_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace formdesk {
namespace {

// Prints one line an inch in from the top left, then ends the document.
void drawPage(PrintSurface& surface)
{
    surface.setUnit(PrintUnit::Twips);
    surface.setCurrentX(1440);
    surface.setCurrentY(1440);
    surface.printLine(QStringLiteral("PAGE"));
    surface.endDocument();
}

QStringList entriesOf(const QTemporaryDir& dir)
{
    // Hidden entries are listed too, so a leftover file whose name starts with a dot would be
    // seen.
    return QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}

TEST(PdfFile, ANewFileGetsThePermissionsTheFileMaskAllows)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("new.pdf"));
    // With mask 027 a new file gets at most read and write for the owner and read for the group,
    // and nothing for others. The mask belongs to the whole process, so the old one is restored
    // afterwards.
    const mode_t before = ::umask(027);
    {
        PdfFile pdf(path, QStringLiteral("Test"));
        drawPage(pdf.surface());
        EXPECT_EQ(pdf.commit(), std::nullopt);
    }
    ::umask(before);
    const QFile::Permissions others = QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    EXPECT_TRUE(QFile::permissions(path) & QFile::ReadGroup);
    EXPECT_FALSE(QFile::permissions(path) & (QFile::WriteGroup | others));
    EXPECT_EQ(entriesOf(dir), QStringList{"new.pdf"});
}

TEST(PdfFile, NothingCommittedLeavesTheOldFileAndNoTrace)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kept.pdf"));
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    {
        // The PdfFile is destroyed without commit being called.
        PdfFile pdf(path, QStringLiteral("Test"));
        drawPage(pdf.surface());
    }
    QFile kept(path);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "old");
    // No temporary file is left beside the kept one.
    EXPECT_EQ(entriesOf(dir), QStringList{"kept.pdf"});
}

TEST(PdfFile, AFolderThatIsNotThereIsReported)
{
    QTemporaryDir dir;
    PdfFile pdf(dir.filePath(QStringLiteral("no such folder/x.pdf")), QStringLiteral("Test"));
    drawPage(pdf.surface()); // drawn nowhere
    // The failure shows only here, as commit's message.
    const std::optional<QString> failed = pdf.commit();
    ASSERT_TRUE(failed.has_value());
    EXPECT_TRUE(failed->startsWith(QStringLiteral("The folder cannot be written to")));
    EXPECT_TRUE(entriesOf(dir).isEmpty());
}

// Qt's PDF engine does not look at what its writes return: the file does.
// A device that takes no byte (/dev/full) is found out after the last page.
TEST(PdfPages, AFullDiskIsFoundAfterTheLastPage)
{
    QFile full(QStringLiteral("/dev/full"));
    if (!full.open(QIODevice::WriteOnly))
        GTEST_SKIP() << "/dev/full cannot be opened here";
    // PdfPages writes onto a device that is already open, and finish returns the device's error
    // after the last page.
    PdfPages pages(full, QStringLiteral("Test"));
    drawPage(pages.surface());
    const std::optional<QString> failed = pages.finish();
    ASSERT_TRUE(failed.has_value());
    EXPECT_EQ(*failed, "No space left on device.");
}

// A disk that fills up while the pages are written, early or late: the file
// that was there stays byte for byte, the reason is given, and nothing is
// left beside it.
TEST(PdfFile, AFullDiskLeavesTheOldFileAsItWas)
{
    const QByteArray old = "%PDF-1.4 the examiner's good old file";
    // whole is the size of a fully written file, measured in a first pass with no limit.
    qint64 whole = 0;
    {
        QTemporaryDir dir;
        PdfFile pdf(dir.filePath(QStringLiteral("measure.pdf")), QStringLiteral("Test"));
        drawPage(pdf.surface());
        ASSERT_EQ(pdf.commit(), std::nullopt);
        whole = QFileInfo(dir.filePath(QStringLiteral("measure.pdf"))).size();
    }
    // A file over 1000 bytes keeps the limits 0, 100, half and one byte short all below the full
    // size, so each write runs out at a different point.
    ASSERT_GT(whole, 1000);
    for (const qint64 room : {qint64(0), qint64(100), whole / 2, whole - 1}) {
        SCOPED_TRACE(room);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("kept.pdf"));
        test::writeBytes(path, old);
        std::optional<QString> failed;
        {
            PdfFile pdf(path, QStringLiteral("Test"));
            // The limit lives only in this block, so the old file is read back without it. It is
            // set after the PdfFile is made.
            const test::FileSizeLimit limit(static_cast<rlim_t>(room));
            drawPage(pdf.surface());
            failed = pdf.commit();
        }
        ASSERT_TRUE(failed.has_value());
        // Every room is smaller than the finished PDF, so each attempt fails with the same
        // message.
        EXPECT_EQ(*failed, "File too large.");
        EXPECT_EQ(test::readBytes(path), old);
        EXPECT_EQ(entriesOf(dir), QStringList{"kept.pdf"});
    }
}

} // namespace
} // namespace formdesk
