#include "core/printing/pdf_file.h"

#include "core/printing/print_surface.h"
#include "support/qt_printers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace formdesk {
namespace {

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
    return QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}

TEST(PdfFile, ANewFileGetsThePermissionsTheFileMaskAllows)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("new.pdf"));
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
        PdfFile pdf(path, QStringLiteral("Test"));
        drawPage(pdf.surface());
    }
    QFile kept(path);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "old");
    EXPECT_EQ(entriesOf(dir), QStringList{"kept.pdf"});
}

TEST(PdfFile, AFolderThatIsNotThereIsReported)
{
    QTemporaryDir dir;
    PdfFile pdf(dir.filePath(QStringLiteral("no such folder/x.pdf")), QStringLiteral("Test"));
    drawPage(pdf.surface()); // drawn nowhere
    const std::optional<QString> failed = pdf.commit();
    ASSERT_TRUE(failed.has_value());
    EXPECT_TRUE(failed->startsWith(QStringLiteral("The folder cannot be written to")));
    EXPECT_TRUE(entriesOf(dir).isEmpty());
}

} // namespace
} // namespace formdesk
