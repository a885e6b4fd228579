/*
 * Tests how a page is laid out for printing. layOutFrontPage takes a form definition, a sheet
 * snapshot and a printer's geometry and returns a page of two copies, and these tests check where
 * each copy, text and check mark lands. They also check which boxes print, in what font size and
 * with which lines. Each test builds its sheet with sheetAtFirstPositions, changes boxes or check
 * boxes as needed, lays out at a Letter resolution and reads the copies directly or through
 * textOf. layOutBackPage and copyRect are tested on their own, copyRect with different horizontal
 * and vertical resolutions.
 */
#include "core/printing/print_layout.h"

#include "forms/forms.h"
#include "printing/sheet_fixture.h"
#include "support/gtest_value_printers.h"

#include <gtest/gtest.h>
#include <optional>

namespace formdesk {
namespace {

using test::letterPrinter;
using test::sheetAtFirstPositions;
using test::textOf;

// Both pictures are 1092 x 847 pixels: 16380 x 12705 twips on the sheet.
// A Letter sheet is 8.5 inches wide; the copy's left edge is
// (printable width - copy width) / 2, halves to even.
struct GeometryCase {
    const char* name;
    const FormDefinition& form;
    int dotsPerInch;
    QRect firstCopy;
    // The single box given the text "TEXT"; every expected place is for this box.
    int box;
    QPointF boxPlace; // on the first copy
    // The expected printed size: both forms' boxes are 12 points, printed two points smaller.
    double points;
    // The expected place of check box 0's mark on the first copy, or nullopt where the copies must
    // carry no mark.
    std::optional<QPointF> check1Mark;
};

TEST(PrintLayout, CopiesEntriesAndMarksStandWhereTheSheetPutsThem)
{
    // Varnick box 1 at (5235, 1710), font 12; Check1 at (2505, 8880).
    // Solbray box 12 at (11355, 2415), font 12.
    const GeometryCase cases[] = {
        // 8000 / 4.8 = 1666.7 -> 1667; 5900 / 4.8 = 1229.2 -> 1229; (2550 - 1667) / 2 = 441.5 ->
        // 442
        // x = 442 + 1667 * 5235 / 16380, y = 300 + 1229 * 1710 / 12705;
        // mark x = 2505 / 16380 * 1667 + 442, y = 8880 / 12705 * 1229 + 300 - 20
        {"Varnick at 300 dpi", form8060_4(), 300, QRect(442, 300, 1667, 1229), 1,
         QPointF(974.7683, 465.4144), 10, QPointF(696.9350, 1138.9941)},
        // 3333, 2458; (5100 - 3333) / 2 = 883.5 -> 884
        {"Varnick at 600 dpi", form8060_4(), 600, QRect(884, 300, 3333, 2458), 1,
         QPointF(1949.2170, 630.8288), 10, QPointF(1393.7170, 1997.9882)},
        // 6667, 4917; (10200 - 6667) / 2 = 1766.5 -> 1766, the even neighbour
        {"Varnick at 1200 dpi", form8060_4(), 1200, QRect(1766, 300, 6667, 4917), 1,
         QPointF(3896.7537, 961.7922), 10, QPointF(2785.5870, 3716.6753)},
        {"Solbray at 300 dpi", form8060_5(), 300, QRect(442, 300, 1667, 1229), 12,
         QPointF(1597.6035, 533.6116), 10, std::nullopt},
        {"Solbray at 600 dpi", form8060_5(), 600, QRect(884, 300, 3333, 2458), 12,
         QPointF(3194.5137, 767.2231), 10, std::nullopt},
        {"Solbray at 1200 dpi", form8060_5(), 1200, QRect(1766, 300, 6667, 4917), 12,
         QPointF(6387.7207, 1234.6364), 10, std::nullopt},
    };
    // Each case lays out its own sheet, so no state passes from one resolution or form to the
    // next.
    for (const GeometryCase& c : cases) {
        SCOPED_TRACE(c.name);
        SheetSnapshot sheet = sheetAtFirstPositions(c.form, {{c.box, QStringLiteral("TEXT")}});
        // Comparing addresses checks only the first check box and clears the rest; with no check
        // boxes the loop does nothing.
        for (CheckBoxSnapshot& check : sheet.checkBoxes)
            check.checked = &check == &sheet.checkBoxes.front();

        // At 300 dpi this geometry gives 4.8 twips per pixel both ways and a printable width of
        // 2550 pixels.
        const PrintPage page = layOutFrontPage(c.form, sheet, letterPrinter(c.dotsPerInch));

        ASSERT_EQ(page.copies.size(), 2u);
        const int copyHeight = c.firstCopy.height();
        for (int k = 0; k < 2; ++k) {
            SCOPED_TRACE(k == 0 ? "first copy" : "second copy");
            const PrintCopy& copy = page.copies[static_cast<size_t>(k)];
            // At 300 dpi the second copy's top is 300 + 1229 = 1529, and every y on it moves down
            // by 1229.
            const double shift = k * copyHeight; // the second copy starts where the first ends
            EXPECT_EQ(copy.copyRect, c.firstCopy.translated(0, static_cast<int>(shift)));
            // The fixture's face is 40 x 30 pixels, and the copy keeps that size rather than
            // scaling it to the copy rectangle.
            EXPECT_EQ(copy.picture.size(), sheet.face.size());

            ASSERT_EQ(copy.texts.size(), 1u);
            EXPECT_EQ(copy.texts[0].box, c.box);
            EXPECT_NEAR(copy.texts[0].place.x, c.boxPlace.x(), 0.001);
            EXPECT_NEAR(copy.texts[0].place.y, c.boxPlace.y() + shift, 0.001);
            EXPECT_EQ(copy.texts[0].fontPoints, c.points);

            // An empty marks list on Solbray shows that unchecked or missing check boxes print
            // nothing.
            ASSERT_EQ(copy.marks.size(), c.check1Mark ? 1u : 0u);
            if (c.check1Mark) {
                EXPECT_EQ(copy.marks[0].checkBox, 0);
                EXPECT_NEAR(copy.marks[0].place.x, c.check1Mark->x(), 0.001);
                EXPECT_NEAR(copy.marks[0].place.y, c.check1Mark->y() + shift, 0.001);
            }
        }
    }
}

TEST(PrintLayout, EveryBoxWithTextPrintsAndOnlyThose)
{
    struct Case {
        const char* name;
        const FormDefinition& form;
        std::map<int, QString> texts;
        std::vector<int> printed;
    };
    // Each case lists the texts to enter and the boxes expected on each copy, in box order.
    const Case cases[] = {
        {"all empty", form8060_4(), {}, {}},
        {"blanks print", form8060_4(), {{2, QStringLiteral("   ")}, {3, QString()}}, {2}},
        // The certificate-number box prints although the picker hides it.
        {"certificate number", form8060_4(), {{0, QStringLiteral("1234567")}}, {0}},
        // The hidden box prints like any other when it holds text.
        {"hidden box",
         form8060_5(),
         {{4, QStringLiteral("123")}, {16, QStringLiteral("D")}},
         {4, 16}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PrintPage page =
            layOutFrontPage(c.form, sheetAtFirstPositions(c.form, c.texts), letterPrinter(600));
        for (const PrintCopy& copy : page.copies) {
            std::vector<int> printed;
            for (const PrintedText& t : copy.texts)
                printed.push_back(t.box);
            // Both copies must list the same boxes.
            EXPECT_EQ(printed, c.printed);
        }
    }
}

TEST(PrintLayout, EntriesPrintTwoPointsSmallerThanTheirBoxes)
{
    // Box 17 shows its text in the window's 7.8-point font.
    const SheetSnapshot sheet = sheetAtFirstPositions(
        form8060_4(), {{5, QStringLiteral("01-02-1960")}, {17, QStringLiteral("EXAMINER")}});
    // One copy is enough to check, since the sizes do not depend on where the copy sits.
    const PrintCopy copy = layOutFrontPage(form8060_4(), sheet, letterPrinter(600)).copies[0];
    // Box 5 uses the form's 12-point box font: 12 - 2 = 10. Box 17 uses 7.8, so it prints at 5.8.
    EXPECT_DOUBLE_EQ(textOf(copy, 5)->fontPoints, 10);
    EXPECT_DOUBLE_EQ(textOf(copy, 17)->fontPoints, 5.8);
}

TEST(PrintLayout, TallBoxesPrintTheirFirstFiveShownLinesCutToEightyCharacters)
{
    const QString long100 = QString(100, u'W');
    // Seven shown lines with an empty third line. The empty line is kept, and only lines six and
    // seven are dropped.
    const QStringList seven = {"ONE", long100, "", "FOUR", "FIVE", "SIX", "SEVEN"};
    const QStringList printed = {"ONE", long100.left(80), "", "FOUR", "FIVE"};
    struct Case {
        const FormDefinition& form;
        int box;
    };
    // Each case is a box tall enough to print line by line, on either form.
    for (const Case& c : {Case{form8060_4(), 13}, Case{form8060_5(), 8}, Case{form8060_5(), 12},
                          Case{form8060_5(), 13}}) {
        SCOPED_TRACE(c.form.programName.toStdString() + " box " + std::to_string(c.box));
        SheetSnapshot sheet = sheetAtFirstPositions(c.form, {{c.box, seven.join(u'\n')}});
        // The shown lines are set directly, so they stand for what the window wrapped, apart from
        // the joined text.
        test::boxOf(sheet, c.box).shownLines = seven;
        const PrintCopy copy = layOutFrontPage(c.form, sheet, letterPrinter(600)).copies[0];
        EXPECT_EQ(textOf(copy, c.box)->lines, printed);
    }
}

TEST(PrintLayout, LinesComeFromTheBoxNotFromItsText)
{
    // The box wraps "RATINGS AND LIMITS" at its width; print follows the box.
    SheetSnapshot sheet = sheetAtFirstPositions(form8060_4(), {{13, "RATINGS AND LIMITS"}});
    test::boxOf(sheet, 13).shownLines = {"RATINGS AND ", "LIMITS"};
    const PrintCopy copy = layOutFrontPage(form8060_4(), sheet, letterPrinter(600)).copies[0];
    EXPECT_EQ(textOf(copy, 13)->lines, QStringList({"RATINGS AND ", "LIMITS"}));
}

TEST(PrintLayout, SingleLineBoxesPrintTheirWholeText)
{
    // Only height makes a box print line by line: box 1 is the measure, and a
    // box no taller than it prints its text whole, however long.
    const QString long100 = QString(100, u'N');
    SheetSnapshot sheet = sheetAtFirstPositions(
        form8060_4(), {{1, long100}, {13, QStringLiteral("AB\nCD")}, {14, "LIMITS"}});
    // Equal to box 1's height, so box 13 prints "AB\nCD" as one line with the break inside it.
    test::boxOf(sheet, 13).height = test::boxOf(sheet, 1).height;
    // One unit taller than box 1 is enough to switch box 14 to its shown lines.
    test::boxOf(sheet, 14).height = test::boxOf(sheet, 1).height + 1;
    test::boxOf(sheet, 14).shownLines = {"LIM", "ITS"};
    const PrintCopy copy = layOutFrontPage(form8060_4(), sheet, letterPrinter(600)).copies[0];
    EXPECT_EQ(textOf(copy, 1)->lines, QStringList{long100});
    EXPECT_EQ(textOf(copy, 13)->lines, QStringList{"AB\nCD"});
    EXPECT_EQ(textOf(copy, 14)->lines, QStringList({"LIM", "ITS"}));
}

TEST(PrintLayout, WithoutShownLinesATallBoxBreaksAtItsLineBreaksOnly)
{
    SheetSnapshot sheet =
        sheetAtFirstPositions(form8060_5(), {{13, QStringLiteral("A\r\nB\nC\rD")}});
    const PrintCopy copy = layOutFrontPage(form8060_5(), sheet, letterPrinter(600)).copies[0];
    EXPECT_EQ(textOf(copy, 13)->lines, QStringList({"A", "B", "C", "D"}));
}

TEST(PrintLayout, EachCheckedBoxMarksBothCopies)
{
    struct Case {
        bool check1;
        bool check2;
        std::vector<int> marked;
    };
    for (const Case& c :
         {Case{false, false, {}}, Case{false, true, {1}}, Case{true, true, {0, 1}}}) {
        // No text is entered, so each copy must hold marks and no texts.
        SheetSnapshot sheet = sheetAtFirstPositions(form8060_4());
        sheet.checkBoxes[0].checked = c.check1;
        sheet.checkBoxes[1].checked = c.check2;
        const PrintPage page = layOutFrontPage(form8060_4(), sheet, letterPrinter(600));
        for (const PrintCopy& copy : page.copies) {
            std::vector<int> marked;
            for (const PrintedMark& m : copy.marks)
                marked.push_back(m.checkBox);
            EXPECT_EQ(marked, c.marked);
            EXPECT_TRUE(copy.texts.empty());
        }
    }
}

TEST(PrintLayout, AMovedBoxPrintsAtItsNewPlace)
{
    SheetSnapshot sheet = sheetAtFirstPositions(form8060_4(), {{1, QStringLiteral("NAME")}});
    // 8190 is half of the picture's 16380-twip width, so x lands at the copy's middle.
    test::boxOf(sheet, 1).place = {8190, 0}; // half the picture's width, at its top
    const PrintPage page = layOutFrontPage(form8060_4(), sheet, letterPrinter(600));
    // 884 + 3333 / 2 = 2550.5; 300 and 300 + 2458
    EXPECT_EQ(page.copies[0].texts[0].place, (SinglePoint{2550.5F, 300}));
    EXPECT_EQ(page.copies[1].texts[0].place, (SinglePoint{2550.5F, 2758}));
}

TEST(PrintLayout, BackSideIsTwoBarePicturesOneBelowTheOther)
{
    // The picture's 20 x 10 size does not change the copy rectangles, which match the front page's
    // at 600 dpi.
    QImage back(20, 10, QImage::Format_RGB32);
    back.fill(Qt::gray);
    const PrintPage page = layOutBackPage(back, letterPrinter(600));
    ASSERT_EQ(page.copies.size(), 2u);
    EXPECT_EQ(page.copies[0].copyRect, QRect(884, 300, 3333, 2458));
    EXPECT_EQ(page.copies[1].copyRect, QRect(884, 2758, 3333, 2458));
    for (const PrintCopy& copy : page.copies) {
        EXPECT_EQ(copy.picture, back);
        EXPECT_TRUE(copy.texts.empty());
        EXPECT_TRUE(copy.marks.empty());
    }
}

TEST(PrintLayout, CopySizeFollowsEachDirectionsOwnResolution)
{
    // 600 x 300 dots per inch, printable width 4800 pixels:
    // 8000 / 2.4 = 3333.3 -> 3333; 5900 / 4.8 = 1229.2 -> 1229; (4800 - 3333) / 2 = 733.5 -> 734
    EXPECT_EQ(copyRect({2.4, 4.8, 4800}, 0), QRect(734, 300, 3333, 1229));
    // An offset of 1229, one copy height, gives the second copy at 300 + 1229 = 1529.
    EXPECT_EQ(copyRect({2.4, 4.8, 4800}, 1229), QRect(734, 1529, 3333, 1229));
}

} // namespace
} // namespace formdesk
