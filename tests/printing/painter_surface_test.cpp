/*
 * Draws onto real pixels with PainterSurface and checks the ink. A form page is laid out into a
 * white letter-sized QImage and compared against the boxes a RecordingSurface records for the same
 * PrintPage. The picture's fill is probed at its edges and at the seam between copies, and pen
 * width is measured across drawn outlines. A PainterSurface on a QPrinter that cannot open its
 * output shows how failure is reported through hasFailed.
 */
#include "core/printing/painter_surface.h"

#include "core/printing/form_printing.h"
#include "core/printing/printers.h"
#include "core/printing/recording_surface.h"
#include "forms/forms.h"
#include "printing/sheet_fixture.h"
#include "support/gtest_value_printers.h"

#include <QImage>
#include <QPrinter>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>

namespace formdesk {
namespace {

using Kind = RecordedItem::Kind;
using test::sheetAtFirstPositions;

// At 150 dots per inch a letter page is 1275 × 1650 pixels, small enough to scan every pixel.
constexpr int kDotsPerInch = 150;

QImage whitePage(QSize pixels, int dotsPerInch)
{
    QImage image(pixels, QImage::Format_RGB32);
    // QImage keeps its resolution in dots per metre: 150 / 0.0254 = 5905.5, which rounds to 5906.
    const int dotsPerMetre = static_cast<int>(std::lround(dotsPerInch / 0.0254));
    image.setDotsPerMeterX(dotsPerMetre);
    image.setDotsPerMeterY(dotsPerMetre);
    image.fill(Qt::white);
    return image;
}

QImage letterPage(int dotsPerInch)
{
    // Multiplying before the integer division keeps the half inch: 17 × 150 / 2 = 1275 pixels for
    // 8.5 inches.
    return whitePage(QSize(17 * dotsPerInch / 2, 11 * dotsPerInch), dotsPerInch);
}

bool isDark(const QImage& image, int x, int y)
{
    // A pixel counts as ink when its gray value is below 128, half of the 0 to 255 range, so light
    // anti-aliased edges are ignored.
    return qGray(image.pixel(x, y)) < 128;
}

// The face colour lets a test make the form picture visible. With the default white face, the next
// test expects ink only from the printed texts.
SheetSnapshot sheetWithEntries(QColor face = Qt::white)
{
    SheetSnapshot sheet = sheetAtFirstPositions(form8060_4(),
                                                {{1, QStringLiteral("JANE DOE")},
                                                 {5, QStringLiteral("01-02-1960")},
                                                 {13, QStringLiteral("FIRST LINE SECOND")},
                                                 {18, QStringLiteral("DPE-1234")}},
                                                face);
    test::boxOf(sheet, 13).shownLines = {"FIRST LINE", "SECOND"};
    // Checking the second box puts one mark in each copy.
    sheet.checkBoxes[1].checked = true;
    return sheet;
}

// The ink is checked both ways: every box the recording surface gives a text must hold more than
// 10 dark pixels, and every dark pixel on the page must fall inside one of those boxes.
TEST(PainterSurface, EntriesDarkenThePageWhereTheyStandAndNowhereElse)
{
    QImage image = letterPage(kDotsPerInch);
    PainterSurface painter(image);
    const PrintPage page =
        layOutFrontPage(form8060_4(), sheetWithEntries(), measurePrinter(painter));
    printPage(page, painter);
    ASSERT_FALSE(painter.hasFailed());

    // The recording surface measures as the image does: its text items are
    // the boxes each printed text must fill.
    RecordingSurface recording(PageFormat::letter(kDotsPerInch));
    printPage(page, recording);
    std::vector<QRect> textBoxes;
    // toAlignedRect widens each box to whole pixels, so ink on a box's fractional edge still
    // counts as inside it.
    for (const RecordedItem& text : recording.itemsOf(Kind::Text))
        textBoxes.push_back(text.place.toAlignedRect());
    ASSERT_EQ(textBoxes.size(), 12u); // mark, name, date, two lines, number; twice

    for (const QRect& box : textBoxes) {
        int dark = 0;
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x)
                dark += isDark(image, x, y);
        EXPECT_GT(dark, 10) << "nothing printed at " << ::testing::PrintToString(box);
    }
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (isDark(image, x, y)) {
                const bool inABox = std::any_of(textBoxes.begin(), textBoxes.end(),
                                                [&](const QRect& b) { return b.contains(x, y); });
                ASSERT_TRUE(inABox) << "stray ink at " << x << ", " << y;
            }
}

// A blue face makes the picture visible. At 150 dots per inch a pixel is 1440 / 150 = 9.6 twips,
// and the first copy starts two inches (300 pixels) down. The second copy starts on the row after
// the first ends, so together they are 2 × 615 = 1230 rows high.
TEST(PainterSurface, ThePictureFillsEachCopyWithoutAGap)
{
    QImage image = letterPage(kDotsPerInch);
    PainterSurface painter(image);
    const PrintPage page = layOutFrontPage(
        form8060_5(), sheetAtFirstPositions(form8060_5(), {}, Qt::blue), measurePrinter(painter));
    printPage(page, painter);

    // 8000 / 9.6 = 833.3 -> 833, 5900 / 9.6 = 614.6 -> 615, (1275 - 833) / 2 = 221
    const QRect first = page.copies[0].copyRect;
    ASSERT_EQ(first, QRect(221, 300, 833, 615));
    const QRect both = first.united(page.copies[1].copyRect);
    EXPECT_EQ(both, QRect(221, 300, 833, 1230));
    const QRgb blue = QColor(Qt::blue).rgb();
    const QRgb white = QColor(Qt::white).rgb();
    // Probes the four corners of both copies together, plus the last row of the first copy and the
    // row under it, so a one-pixel gap at the seam would show as white.
    for (const QPoint& inside :
         {both.topLeft(), both.bottomRight(), both.topRight(), both.bottomLeft(),
          QPoint(500, first.bottom()), QPoint(500, first.bottom() + 1)})
        EXPECT_EQ(image.pixel(inside), blue) << inside.x() << ", " << inside.y();
    // One pixel diagonally outside the union must stay white, so the picture does not spill.
    for (const QPoint& outside : {both.topLeft() - QPoint(1, 1), both.bottomRight() + QPoint(1, 1)})
        EXPECT_EQ(image.pixel(outside), white) << outside.x() << ", " << outside.y();
}

TEST(PainterSurface, OutlinesAreDrawnAsWideAsThePen)
{
    // At 300 dots per inch a pixel is 4.8 twips, which gives the pixel places noted below.
    QImage image = whitePage(QSize(600, 600), 300);
    PainterSurface painter(image);
    painter.setUnit(PrintUnit::Twips);
    painter.setPenWidth(15);
    painter.drawRectangle({1920, 1920}, {480, 480}); // pixels 100 to 400
    painter.setPenWidth(1);
    painter.drawLine({480, 2640}, {1920, 2640}); // pixel row 550
    painter.endDocument();

    // The 15-pixel pen straddles the outline: 93 to 107.
    for (int x : {94, 100, 106, 394, 406})
        EXPECT_TRUE(isDark(image, x, 250)) << x;
    // Points just past each edge of the pen, and the middle of the square, stay white, so the
    // outline is not filled.
    for (int x : {90, 110, 250, 390, 410})
        EXPECT_FALSE(isDark(image, x, 250)) << x;
    EXPECT_TRUE(isDark(image, 250, 550));
    // A one-pixel line darkens its own row, while the row three above stays white.
    EXPECT_FALSE(isDark(image, 250, 547));
}

// The PDF cannot be opened because its folder does not exist. Drawing and ending the document
// still go through, and hasFailed reports the failure afterwards.
TEST(PainterSurface, APrinterThatCannotStartIsReported)
{
    QTemporaryDir dir;
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("missing/folder/form.pdf")));
    PainterSurface painter(printer);
    painter.printLine(QStringLiteral("X"));
    painter.endDocument();
    EXPECT_TRUE(painter.hasFailed());
}

} // namespace
} // namespace formdesk
