// The unit, position and font rules every surface shares, seen through the
// recording surface.
#include "core/printing/recording_surface.h"

#include "support/gtest_value_printers.h"

#include <QFontMetricsF>
#include <gtest/gtest.h>

namespace formdesk {
namespace {

using Kind = RecordedItem::Kind;

// A twip is 1/1440 inch, so pixels = twips × dots per inch / 1440. At 1200 dots per inch, 100
// twips become 100 × 1200 / 1440 = 83.333 pixels and 15 twips become 12.5. Text positions and line
// ends are converted the same way.
TEST(PageSurface, PlacesInTwipsBecomePrinterPixels)
{
    struct Case {
        int dotsPerInch;
        QPointF twips;
        QPointF pixels;
    };
    const Case cases[] = {
        {600, {1440, 720}, {600, 300}},
        {300, {1440, 720}, {300, 150}},
        {1200, {100, 15}, {83.333333, 12.5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dotsPerInch);
        RecordingSurface surface(PageFormat::letter(c.dotsPerInch));
        surface.setUnit(PrintUnit::Twips);
        surface.setCurrentX(c.twips.x());
        surface.setCurrentY(c.twips.y());
        surface.printText(QStringLiteral("T"));
        // The line runs from the origin, so the bottom-right corner of its rectangle is the
        // converted point.
        surface.drawLine({0, 0}, c.twips);

        const RecordedItem text = surface.itemsOf(Kind::Text).at(0);
        EXPECT_NEAR(text.place.x(), c.pixels.x(), 1e-6);
        EXPECT_NEAR(text.place.y(), c.pixels.y(), 1e-6);
        const RecordedItem line = surface.itemsOf(Kind::Line).at(0);
        EXPECT_NEAR(line.place.right(), c.pixels.x(), 1e-6);
        EXPECT_NEAR(line.place.bottom(), c.pixels.y(), 1e-6);

        // The position is the same place, told in either unit.
        surface.setUnit(PrintUnit::Pixels);
        // Setting x in pixels and reading it in twips must give back the twips of the same place:
        // 600 pixels are 1440 twips at 600 dots per inch.
        surface.setCurrentX(c.pixels.x());
        surface.setUnit(PrintUnit::Twips);
        EXPECT_NEAR(surface.currentX(), c.twips.x(), 1e-6);
    }
}

// printText moves the position right by the text's width and keeps y. printLine prints at the
// current position, then returns x to 0, not to where the line started, and moves y down by the
// height of the printed item.
TEST(PageSurface, TextKeepsThePositionAfterItOrEndsTheLine)
{
    RecordingSurface surface(PageFormat::letter(600));
    surface.setUnit(PrintUnit::Pixels);
    surface.setFontName(QStringLiteral("Arial"));
    surface.setFontSize(12);
    surface.setCurrentX(100);
    surface.setCurrentY(200);

    surface.printText(QStringLiteral("Notes:"));
    // textWidth measures with the font in force and in the current unit, so it matches the advance
    // just made.
    const double width = surface.textWidth(QStringLiteral("Notes:"));
    EXPECT_GT(width, 0);
    EXPECT_DOUBLE_EQ(surface.currentX(), 100 + width);
    EXPECT_DOUBLE_EQ(surface.currentY(), 200);

    surface.printLine(QStringLiteral(" 1) All items"));
    const std::vector<RecordedItem> texts = surface.itemsOf(Kind::Text);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[1].place.topLeft(), QPointF(100 + width, 200));
    EXPECT_DOUBLE_EQ(surface.currentX(), 0);
    EXPECT_DOUBLE_EQ(surface.currentY(), 200 + texts[1].place.height());
    // 12 points at 600 dots per inch: a line is at least the 100-pixel em.
    EXPECT_GE(texts[1].place.height(), 100);
    EXPECT_LT(texts[1].place.height(), 130);
}

// At 300 dots per inch one pixel is 1440 / 300 = 4.8 twips, so the same text measures 4.8 times
// more in twips.
TEST(PageSurface, TextWidthIsToldInTheCurrentUnit)
{
    RecordingSurface surface(PageFormat::letter(300));
    surface.setUnit(PrintUnit::Pixels);
    const double pixels = surface.textWidth(QStringLiteral("Page XX of XX"));
    surface.setUnit(PrintUnit::Twips);
    EXPECT_DOUBLE_EQ(surface.textWidth(QStringLiteral("Page XX of XX")), pixels * 4.8);
}

// Each item records the font name, size and weight, and the pen width, that were set when it was
// drawn. A fractional size such as 8.28 points is kept as given.
TEST(PageSurface, EveryItemCarriesTheFontAndPenInForce)
{
    RecordingSurface surface(PageFormat::letter(600));
    surface.setUnit(PrintUnit::Pixels);
    surface.setFontName(QStringLiteral("Arial"));
    surface.setFontSize(8.28);
    surface.setFontBold(true);
    surface.printLine(QStringLiteral("A"));
    surface.setPenWidth(15);
    // The corners may come in either order: (400, 300) and (200, 100) give the rectangle at (200,
    // 100) that is 200 wide and 200 high.
    surface.drawRectangle({400, 300}, {200, 100});

    const RecordedItem text = surface.items().at(0);
    EXPECT_EQ(text.fontName, QStringLiteral("Arial"));
    EXPECT_DOUBLE_EQ(text.fontPoints, 8.28);
    EXPECT_TRUE(text.bold);
    const RecordedItem rect = surface.items().at(1);
    EXPECT_EQ(rect.kind, Kind::Rectangle);
    EXPECT_EQ(rect.place, QRectF(200, 100, 200, 200));
    EXPECT_EQ(rect.penWidth, 15);
}

// Landscape swaps the letter sheet's sides. Its width becomes 11 inches, 11 × 1440 = 15840 twips,
// and its height 8.5 inches, and items drawn afterwards carry the orientation.
TEST(PageSurface, LandscapeTurnsThePage)
{
    RecordingSurface surface(PageFormat::letter(600));
    surface.setOrientation(PageOrientation::Landscape);
    surface.setUnit(PrintUnit::Twips);
    EXPECT_DOUBLE_EQ(surface.sheetWidthTwips(), 11 * 1440);
    EXPECT_DOUBLE_EQ(surface.printableWidth(), 11 * 1440);
    EXPECT_DOUBLE_EQ(surface.printableHeight(), 8.5 * 1440);
    surface.printLine(QStringLiteral("EXAMINER TESTING ACTIVITY LOG"));
    EXPECT_EQ(surface.items().at(0).orientation, PageOrientation::Landscape);
}

// sheetWidthTwips gives the whole sheet, 5100 pixels × 2.4 = 12240 twips. printableWidth gives
// only the area the printer reaches, 4800 pixels or 11520 twips, told in the current unit.
TEST(PageSurface, PrintableAreaIsToldApartFromTheSheet)
{
    // A printer that cannot print a quarter inch at each side.
    RecordingSurface surface({QSize(600, 600), QSizeF(5100, 6600), QSizeF(4800, 6300)});
    surface.setUnit(PrintUnit::Twips);
    EXPECT_DOUBLE_EQ(surface.sheetWidthTwips(), 12240);
    EXPECT_DOUBLE_EQ(surface.printableWidth(), 11520);
    surface.setUnit(PrintUnit::Pixels);
    EXPECT_DOUBLE_EQ(surface.printableWidth(), 4800);
    // twipsPerPixelX does not change with the current unit: it is 2.4 here while the unit is
    // pixels.
    EXPECT_DOUBLE_EQ(surface.twipsPerPixelX(), 2.4);
}

// Items record their document and page, both counted from 0. newPage starts the next page of the
// same document, and endDocument starts document 1 again at page 0. Both return the position to
// (0, 0), where the next text is printed.
TEST(PageSurface, NewPagesAndDocumentsStartAtTheTopLeft)
{
    RecordingSurface surface(PageFormat::letter(600));
    surface.setUnit(PrintUnit::Pixels);
    surface.setCurrentX(50);
    surface.setCurrentY(60);
    surface.printText(QStringLiteral("one"));
    surface.newPage();
    EXPECT_EQ(QPointF(surface.currentX(), surface.currentY()), QPointF(0, 0));
    surface.printText(QStringLiteral("two"));
    // The y set just before endDocument is discarded, as the check after it shows.
    surface.setCurrentY(70);
    surface.endDocument();
    EXPECT_EQ(QPointF(surface.currentX(), surface.currentY()), QPointF(0, 0));
    surface.printText(QStringLiteral("three"));

    const std::vector<RecordedItem> texts = surface.itemsOf(Kind::Text);
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ((std::pair{texts[0].document, texts[0].page}), (std::pair{0, 0}));
    EXPECT_EQ((std::pair{texts[1].document, texts[1].page}), (std::pair{0, 1}));
    EXPECT_EQ((std::pair{texts[2].document, texts[2].page}), (std::pair{1, 0}));
}

} // namespace
} // namespace formdesk
