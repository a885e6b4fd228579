/*
 * Checks how a laid-out Form 8060-4 page reaches a print surface. measurePrinter reads the
 * surface's geometry, layOutFrontPage or layOutBackPage turns a form and its sheet into a
 * PrintPage of copies, and printPage replays that page onto the surface. A RecordingSurface
 * receives the drawing and keeps each item in order, so the tests can check the kind, place, text
 * and font of every item against the PrintPage it came from.
 */
#include "core/printing/form_printing.h"

#include "core/printing/recording_surface.h"
#include "forms/forms.h"
#include "printing/sheet_fixture.h"
#include "support/gtest_value_printers.h"

#include <gtest/gtest.h>

namespace formdesk {
namespace {

using Kind = RecordedItem::Kind;
using test::sheetAtFirstPositions;

// measurePrinter leaves the surface in pixels, whatever unit it had before. Its twips per pixel
// are 1440 over the dots per inch on each axis: 1440 / 600 = 2.4 and 1440 / 300 = 4.8.
TEST(FormPrinting, MeasuringOpensThePageInPixels)
{
    struct Case {
        PageFormat format;
        double twipsPerPixelX;
        double twipsPerPixelY;
        double printableWidth;
    };
    // The third format has 600 dots per inch across and 300 down, so its two axes differ (2.4 and
    // 4.8). Its printable width of 4800 pixels, not the sheet's 5100, is the one reported.
    const Case cases[] = {
        {PageFormat::letter(600), 2.4, 2.4, 5100},
        {PageFormat::letter(300), 4.8, 4.8, 2550},
        {{QSize(600, 300), QSizeF(5100, 3300), QSizeF(4800, 3150)}, 2.4, 4.8, 4800},
    };
    for (const Case& c : cases) {
        RecordingSurface surface(c.format);
        surface.setUnit(PrintUnit::Twips);
        const PrinterGeometry geometry = measurePrinter(surface);
        EXPECT_EQ(surface.unit(), PrintUnit::Pixels);
        EXPECT_DOUBLE_EQ(geometry.twipsPerPixelX, c.twipsPerPixelX);
        EXPECT_DOUBLE_EQ(geometry.twipsPerPixelY, c.twipsPerPixelY);
        EXPECT_DOUBLE_EQ(geometry.printableWidthPixels, c.printableWidth);
    }
}

// The sheet of a filled Form 8060-4 with a three-line ratings box and Check1.
SheetSnapshot filledCertificate()
{
    SheetSnapshot sheet = sheetAtFirstPositions(form8060_4(), {{1, QStringLiteral("JANE DOE")},
                                                               {13, QStringLiteral("R1 R2 R3")},
                                                               {17, QStringLiteral("EXAMINER")}});
    // printPage prints a box's shown lines, so box 13 prints three lines rather than its one
    // entered string.
    test::boxOf(sheet, 13).shownLines = {"R1", "R2", "R3"};
    // One checked box gives each copy exactly one mark, as the next test expects.
    sheet.checkBoxes[0].checked = true;
    return sheet;
}

TEST(FormPrinting, EveryItemOfThePageIsDrawnAtItsPlace)
{
    RecordingSurface surface(PageFormat::letter(600));
    const PrintPage page =
        layOutFrontPage(form8060_4(), filledCertificate(), measurePrinter(surface));
    printPage(page, surface);

    const std::vector<RecordedItem>& items = surface.items();
    size_t next = 0;
    // take hands out the recorded items in order and checks their kind. When too few were
    // recorded, EXPECT_LT reports it and the index is held at the last item, so the remaining
    // checks still run.
    auto take = [&](Kind kind) -> const RecordedItem& {
        EXPECT_LT(next, items.size());
        const RecordedItem& item = items.at(std::min(next++, items.size() - 1));
        EXPECT_EQ(item.kind, kind) << "item " << next - 1;
        return item;
    };
    // The order within each copy is fixed: the picture over the whole copy rectangle, then the
    // mark, then each text's lines from top to bottom.
    for (const PrintCopy& copy : page.copies) {
        const RecordedItem& picture = take(Kind::Picture);
        EXPECT_EQ(picture.place, QRectF(copy.copyRect));
        EXPECT_EQ(picture.pictureSize, copy.picture.size());

        ASSERT_EQ(copy.marks.size(), 1u);
        const RecordedItem& mark = take(Kind::Text);
        EXPECT_EQ(mark.text, QStringLiteral("X"));
        // Only the mark's top-left corner is compared, because its size comes from the surface's
        // font measuring.
        EXPECT_EQ(mark.place.topLeft(), QPointF(copy.marks[0].place.x, copy.marks[0].place.y));
        EXPECT_EQ(mark.fontName, QStringLiteral("Arial"));
        EXPECT_EQ(mark.fontPoints, 12);
        EXPECT_FALSE(mark.bold);

        ASSERT_EQ(copy.texts.size(), 3u);
        for (const PrintedText& text : copy.texts) {
            double y = text.place.y;
            for (const QString& line : text.lines) {
                const RecordedItem& printed = take(Kind::Text);
                EXPECT_EQ(printed.text, line);
                EXPECT_EQ(printed.place.topLeft(), QPointF(text.place.x, y));
                EXPECT_EQ(printed.fontPoints, text.fontPoints);
                EXPECT_EQ(printed.fontName, QStringLiteral("Arial"));
                y += printed.place.height(); // each line ends its line
            }
        }
    }
    // After both copies only the end of the document may follow, and the count check catches any
    // extra item.
    take(Kind::EndDocument);
    EXPECT_EQ(next, items.size());
}

// Cuts the recorded items into copies at each picture and compares them item by item: the same
// text, the same x, and a y exactly 2458 pixels lower at 600 dots per inch.
TEST(FormPrinting, TheSecondCopyRepeatsTheFirstOneCopyLower)
{
    RecordingSurface surface(PageFormat::letter(600));
    printPage(layOutFrontPage(form8060_4(), filledCertificate(), measurePrinter(surface)), surface);

    std::vector<std::vector<RecordedItem>> copies;
    for (const RecordedItem& item : surface.items()) {
        if (item.kind == Kind::Picture) // each copy starts with its picture
            copies.emplace_back();
        // The end of the document is left out, so only drawn content is compared.
        if (item.kind == Kind::Picture || item.kind == Kind::Text)
            copies.back().push_back(item);
    }
    ASSERT_EQ(copies.size(), 2u);
    const std::vector<RecordedItem>& firstCopy = copies[0];
    const std::vector<RecordedItem>& secondCopy = copies[1];
    ASSERT_EQ(secondCopy.size(), firstCopy.size());
    ASSERT_EQ(firstCopy.size(), 7u); // picture, mark, name, three rating lines, examiner
    for (size_t i = 0; i < firstCopy.size(); ++i) {
        EXPECT_EQ(secondCopy[i].text, firstCopy[i].text);
        EXPECT_NEAR(secondCopy[i].place.x(), firstCopy[i].place.x(), 0.001);
        EXPECT_NEAR(secondCopy[i].place.y(), firstCopy[i].place.y() + 2458, 0.001);
    }
}

// At 300 dots per inch the back picture is drawn twice. It is centred across the 2550-pixel sheet,
// where (2550 - 1667) / 2 = 441.5 rounds to 442, and starts one inch (300 pixels) from the top.
// The second picture starts where the first ends, at 300 + 1229 = 1529.
TEST(FormPrinting, TheBackSideIsOneDocumentOfTwoPictures)
{
    RecordingSurface surface(PageFormat::letter(300));
    QImage back(11, 8, QImage::Format_RGB32);
    printPage(layOutBackPage(back, measurePrinter(surface)), surface);

    const std::vector<RecordedItem>& items = surface.items();
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].kind, Kind::Picture);
    EXPECT_EQ(items[0].place, QRectF(442, 300, 1667, 1229));
    EXPECT_EQ(items[1].kind, Kind::Picture);
    EXPECT_EQ(items[1].place, QRectF(442, 1529, 1667, 1229));
    // The picture keeps its own 11 by 8 size, and only its place is scaled.
    EXPECT_EQ(items[1].pictureSize, QSize(11, 8));
    EXPECT_EQ(items[2].kind, Kind::EndDocument);
    // The end of the document falls on page 0, so no page break comes between the two pictures.
    EXPECT_EQ(items[2].page, 0);
}

} // namespace
} // namespace formdesk
