/*
 * Tests how the main window lays out the entry boxes of both forms from the position table in
 * FORMPOS.MDB. It covers box widths and lengths, stored places, scrolling, focus bringing a box
 * into view, moving boxes with the arrow keys in adjustment mode, and saving on unload behind a
 * Yes/No question. Helpers read and change the table directly in the fixture's temporary folder.
 * Changes made before startAt are picked up by the first layout. startAt starts the window and
 * lays it out at a size given in twips.
 */
#include "core/import/certificate_picker.h"
#include "core/platform/units.h"
#include "core/sheet/position_table.h"
#include "core/sheet/sheet.h"
#include "core/sheet/sheet_layout.h"
#include "support/both_forms.h"
#include "support/form8710_link.h"
#include "support/window_fixture.h"
#include "support/window_parts.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace formdesk::test {
namespace {

// A window of 14000 x 11000 twips: narrower than the sheet, so it scrolls.
constexpr int kWidth = 14000;
// 11000 is below the sheet height of 12705, so the sheet scrolls vertically as well, by 1705.
constexpr int kHeight = 11000;

std::vector<QPoint> storedPlaces(const TemporaryProgramFolder& folder, const QString& table)
{
    // Coordinates are rounded from doubles. The rowid order makes index i the place of entry i.
    std::vector<QPoint> places;
    for (const auto& row : folder.query(
             "FORMPOS.MDB", QString("SELECT inileft, initop FROM %1 ORDER BY rowid").arg(table)))
        places.emplace_back(qRound(row.at(0).toDouble()), qRound(row.at(1).toDouble()));
    return places;
}

void setStoredPlace(const TemporaryProgramFolder& folder, const QString& table, int entry,
                    QPoint place)
{
    // entry is a zero-based offset in rowid order, not a rowid. For example, entry 5 changes the
    // sixth row.
    folder.exec("FORMPOS.MDB", QString("UPDATE %1 SET inileft = %2, initop = %3 WHERE rowid = "
                                       "(SELECT rowid FROM %1 ORDER BY rowid LIMIT 1 OFFSET %4)")
                                   .arg(table)
                                   .arg(place.x())
                                   .arg(place.y())
                                   .arg(entry));
}

MainWindow& startAt(WindowFixture& f, int width = kWidth, int height = kHeight)
{
    MainWindow& w = f.start();
    // The layout is in twips, like every box place these tests compare.
    layoutOf(w).layOut(width, height);
    return w;
}

// A box index with its expected width in twips and its maximum text length.
struct WidthCase {
    int box;
    int width;
    int maxLength;
};

TEST(SheetLayoutCertificate, WidthsAndLengthsFollowTheRulesFromTheStoredPlaces)
{
    WindowFixture f(form8060_4());
    MainWindow& w = startAt(f);
    // Sheet 1092 px = 16380 twips wide; right margin 5000.
    const std::vector<WidthCase> cases = {
        {0, 16380 - 11565 - 800, 15},
        {1, 16380 - 5235 - 5000, 45},
        {2, 16380 - 5205 - 5000, 45},
        {3, 16380 - 5205 - 5000, 45},
        {4, 5235 - 1605 - 800, 15},
        {5, 2830 - 600, 15},
        {6, 2230 / 4, 5},
        {7, 2230 / 2, 5},
        {8, 1000, 5},
        {9, 1000, 5},
        {10, 300, 1},
        {11, 16380 - 11565 - 800, 45},
        {12, 16380 - 2280 - 5000, 50},
        {13, 16380 - 2160 - 5000, 255},
        {14, 16380 - 2145 - 5000, 100},
        {15, 16380 - 10740 - 800, 15},
        {16, 2230, 15},
        {17, 10740 - 5490 - 400, 80},
        {18, 16380 - 11025 - 800, 20},
        {19, 16380 - 11025 - 800, 15},
    };
    // Expected widths are written out as the rule that gives them. Box 1 at left 5235 with the
    // 5000 right margin gets 16380-5235-5000 = 6145 twips. Box 0 at 11565 with the 800 margin gets
    // 4015.
    for (const WidthCase& c : cases) {
        EXPECT_EQ(sheetOf(w).box(c.box).width(), c.width) << "box " << c.box;
        EXPECT_EQ(sheetOf(w).box(c.box).maxLength(), c.maxLength) << "box " << c.box;
    }
}

TEST(SheetLayoutDisapproval, WidthsAndLengthsFollowTheRulesFromTheStoredPlaces)
{
    WindowFixture f(form8060_5());
    MainWindow& w = startAt(f);
    // Only the listed boxes are checked. Box 1 at left 2115 with a 6000 margin gets
    // 16380-2115-6000 = 8265 twips.
    const std::vector<WidthCase> cases = {
        {1, 16380 - 2115 - 6000, 45},
        {3, 16380 - 2115 - 6000, 45},
        {4, 200, 15},
        {5, 350, 1},
        {7, 350, 1},
        {8, 6000, 255},
        {9, 2000, 12},
        {11, 2000, 12},
        {12, 3500, 50},
        {13, 16380 - 1590 - 5000, 255},
        {14, 2000, 20},
        {15, 4000, 80},
        {16, 3000, 20},
    };
    for (const WidthCase& c : cases) {
        EXPECT_EQ(sheetOf(w).box(c.box).width(), c.width) << "box " << c.box;
        EXPECT_EQ(sheetOf(w).box(c.box).maxLength(), c.maxLength) << "box " << c.box;
    }
}

// Parameterised over a form definition and run for both forms by FORMDESK_FOR_BOTH_FORMS below.
class SheetLayoutBoth : public ::testing::TestWithParam<const FormDefinition*> {};

TEST_P(SheetLayoutBoth, BoxesStandAtThePlacesOfThePositionFile)
{
    WindowFixture f(*GetParam());
    // The row is changed before the window starts, so the first layout reads it. Every other box
    // must stand at its delivered first position.
    setStoredPlace(f.folder, GetParam()->positionTable, 5, QPoint(1005, 2010));
    MainWindow& w = startAt(f);
    for (const EntryBoxDef& def : GetParam()->boxes) {
        const QPoint expected =
            def.index == 5 ? QPoint(1005, 2010) : GetParam()->firstPositions.at(def.index);
        EXPECT_EQ(QPoint(sheetOf(w).box(def.index).left(), sheetOf(w).box(def.index).top()),
                  expected)
            << "box " << def.index;
    }
}

TEST_P(SheetLayoutBoth, TodaysDateGoesIntoTheDateOfTheForm)
{
    WindowFixture f(*GetParam());
    MainWindow& w = startAt(f);
    // The text comes from the fixture's clock, not the real date.
    EXPECT_EQ(sheetOf(w).box(GetParam()->todayBox).text(), "12-12-2026");
}

TEST_P(SheetLayoutBoth, DeliveredPlacesPutEveryBoxOnItsPaperArea)
{
    WindowFixture f(*GetParam());
    MainWindow& w = startAt(f);
    for (const EntryBoxDef& def : GetParam()->boxes) {
        if (def.hidden || def.area.rect.isEmpty())
            continue;
        const EntryBox& box = sheetOf(w).box(def.index);
        // Sheet places are in twips at 15 per pixel (1092 px = 16380 twips), which converts them
        // to the pixel frame of the paper areas.
        const QPoint topLeft(box.left() / 15, box.top() / 15);
        EXPECT_TRUE(def.area.rect.contains(topLeft))
            << "box " << def.index << " at " << topLeft.x() << "," << topLeft.y();
    }
}

TEST_P(SheetLayoutBoth, ScrollBarsMoveTheSheet)
{
    WindowFixture f(*GetParam());
    MainWindow& w = startAt(f);
    Sheet& sheet = sheetOf(w);
    sheet.horizontal().setValue(0);
    EXPECT_EQ(sheet.left(), 0);
    sheet.horizontal().setValue(sheet.horizontal().maximum());
    // With the bar at its maximum of 16380-14000 = 2380, the sheet's left edge sits at -2380
    // twips.
    EXPECT_EQ(sheet.left(), -(16380 - kWidth));
    sheet.vertical().setValue(500);
    EXPECT_EQ(sheet.top(), -500);
    EXPECT_EQ(sheet.picture()->pos(),
              QPoint(twipsToPixels(-(16380 - kWidth)), twipsToPixels(-500)));
}

TEST_P(SheetLayoutBoth, NarrowWindowGivesOneClickEndToEndScrolling)
{
    WindowFixture f(*GetParam());
    MainWindow& w = startAt(f);
    ScrollBar& h = sheetOf(w).horizontal();
    ScrollBar& v = sheetOf(w).vertical();
    EXPECT_EQ(h.minimum(), 0);
    EXPECT_EQ(h.maximum(), 16380 - kWidth);
    // The vertical maximum is 12705-11000 = 1705. Small and large change equal to the maximum make
    // one click go from end to end.
    EXPECT_EQ(v.maximum(), 12705 - kHeight);
    EXPECT_EQ(h.smallChange(), h.maximum());
    EXPECT_EQ(h.largeChange(), h.maximum());
    EXPECT_EQ(v.smallChange(), v.maximum());
    EXPECT_EQ(v.largeChange(), v.maximum());
}

TEST_P(SheetLayoutBoth, FocusBringsTheBoxIntoViewByItsCorner)
{
    WindowFixture f(*GetParam());
    MainWindow& w = startAt(f);
    ScrollBar& h = sheetOf(w).horizontal();
    ScrollBar& v = sheetOf(w).vertical();
    for (const EntryBoxDef& def : GetParam()->boxes) {
        if (def.hidden || def.startsHidden)
            continue;
        sheetOf(w).box(def.index).widget()->clearFocus();
        sheetOf(w).box(def.index).setFocus();
        QApplication::processEvents();
        // Each box declares the corner it is brought into view by. Left or Top means that bar goes
        // to 0, otherwise to its maximum.
        const int expectH = def.viewCorner.horizontal == HorizontalEnd::Left ? 0 : h.maximum();
        const int expectV = def.viewCorner.vertical == VerticalEnd::Top ? 0 : v.maximum();
        EXPECT_EQ(h.value(), expectH) << "box " << def.index;
        EXPECT_EQ(v.value(), expectV) << "box " << def.index;
        // Park the bars in the middle so the next box has to move them.
        h.setValue(h.maximum() / 2);
        v.setValue(v.maximum() / 2);
    }
}

TEST_P(SheetLayoutBoth, FocusComingBackToTheWindowKeepsTheUsersScrolling)
{
    WindowFixture f(*GetParam());
    MainWindow& w = startAt(f);
    ScrollBar& h = sheetOf(w).horizontal();
    QWidget* name = sheetOf(w).box(1).widget();
    // Focus coming back from window activation or a closed popup must leave the user's scrolling
    // alone. A mouse click into box 1 scrolls to its corner, here the left end.
    for (const Qt::FocusReason reason : {Qt::ActiveWindowFocusReason, Qt::PopupFocusReason}) {
        h.setValue(h.maximum());
        QFocusEvent back(QEvent::FocusIn, reason);
        QApplication::sendEvent(name, &back);
        EXPECT_EQ(h.value(), h.maximum()) << reason;
    }
    QFocusEvent clicked(QEvent::FocusIn, Qt::MouseFocusReason);
    QApplication::sendEvent(name, &clicked);
    EXPECT_EQ(h.value(), 0);
}

TEST_P(SheetLayoutBoth, FocusGivenWhileAMessageWasOpenBringsTheNewBoxIntoView)
{
    WindowFixture f(*GetParam());
    MainWindow& w = startAt(f);
    ScrollBar& h = sheetOf(w).horizontal();
    ScrollBar& v = sheetOf(w).vertical();
    QFocusEvent first(QEvent::FocusIn, Qt::MouseFocusReason);
    // Box 16 takes focus first, so box 1 is a different box when its delayed focus arrives.
    QApplication::sendEvent(sheetOf(w).box(16).widget(), &first);
    h.setValue(h.maximum());
    v.setValue(v.maximum());
    // Box 1 was focused while a message box held the activation: its focus
    // arrives when the window is active again.
    QFocusEvent back(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(sheetOf(w).box(1).widget(), &back);
    EXPECT_EQ(h.value(), 0);
    EXPECT_EQ(v.value(), 0);
}

TEST_P(SheetLayoutBoth, WithoutHorizontalPlayFocusMovesNothing)
{
    WindowFixture f(*GetParam());
    // The window is 2000 twips wider than the sheet. Without horizontal play, focusing a box must
    // leave the vertical bar where it was too.
    MainWindow& w = startAt(f, 16380 + 2000, kHeight);
    ScrollBar& v = sheetOf(w).vertical();
    v.setValue(v.maximum() / 2);
    const int before = v.value();
    sheetOf(w).box(13).setFocus();
    QApplication::processEvents();
    EXPECT_EQ(v.value(), before);
}

TEST_P(SheetLayoutBoth, ArrowKeysMoveABoxInAdjustmentModeAndTheSavedPlaceSurvivesARestart)
{
    const FormDefinition& form = *GetParam();
    WindowFixture f(form);
    MainWindow& w = startAt(f);
    layoutOf(w).setAdjustmentMode(true);
    EntryBox& box = sheetOf(w).box(3);
    const QPoint start(box.left(), box.top());
    // Two net Right presses give the expected +10 in x. The Down press is undone by the Shift+Up
    // press.
    for (Qt::Key key : {Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Left, Qt::Key_Down})
        QTest::keyClick(box.widget(), key);
    QTest::keyClick(box.widget(), Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(QPoint(box.left(), box.top()), start + QPoint(10, 0));

    f.messages.expect({"Do you want to save Text position?", "Text Position", Buttons::YesNo,
                       Icon::None, Answer::Yes});
    w.unload();
    EXPECT_EQ(storedPlaces(f.folder, form.positionTable).at(3), start + QPoint(10, 0));

    ScriptedMessages again;
    // A second window on the same folder, clock and files, with its own message script, must read
    // back the place saved on unload.
    MainWindow restarted(form, Seams{again, f.clock, ProgramFolder(f.folder.path()), f.files});
    restarted.load();
    layoutOf(restarted).layOut(kWidth, kHeight);
    EXPECT_EQ(QPoint(sheetOf(restarted).box(3).left(), sheetOf(restarted).box(3).top()),
              start + QPoint(10, 0));
}

TEST_P(SheetLayoutBoth, ArrowKeysOutsideAdjustmentModeMoveNothing)
{
    WindowFixture f(*GetParam());
    MainWindow& w = startAt(f);
    EntryBox& box = sheetOf(w).box(2);
    const QPoint start(box.left(), box.top());
    QTest::keyClick(box.widget(), Qt::Key_Right);
    QTest::keyClick(box.widget(), Qt::Key_Down);
    EXPECT_EQ(QPoint(box.left(), box.top()), start);
}

TEST_P(SheetLayoutBoth, AnsweringNoKeepsTheStoredPlaces)
{
    const FormDefinition& form = *GetParam();
    WindowFixture f(form);
    MainWindow& w = startAt(f);
    const auto before = storedPlaces(f.folder, form.positionTable);
    layoutOf(w).setAdjustmentMode(true);
    QTest::keyClick(sheetOf(w).box(1).widget(), Qt::Key_Left);
    f.messages.expect({"Do you want to save Text position?", "Text Position", Buttons::YesNo,
                       Icon::None, Answer::No});
    w.unload();
    EXPECT_EQ(storedPlaces(f.folder, form.positionTable), before);
    EXPECT_TRUE(w.hasEnded());
}

TEST_P(SheetLayoutBoth, MissingPositionFileIsToldOnceAndTheDeliveredPlacesStand)
{
    const FormDefinition& form = *GetParam();
    WindowFixture f(form);
    ASSERT_TRUE(QFile::remove(f.folder.file("FORMPOS.MDB")));
    // The expected warning's text is left empty and checked below. It must name the missing file.
    f.messages.expect({{}, form.caption, Buttons::Ok, Icon::Warning, Answer::Ok, false});
    MainWindow& w = startAt(f);
    // A second layout must not warn again: the fixture expects only one message.
    layoutOf(w).layOut(kWidth + 300, kHeight + 300);
    EXPECT_TRUE(f.messages.asked().front().text.contains("FORMPOS.MDB"));
    EXPECT_EQ(sheetOf(w).box(1).left(), form.firstPositions.at(1).x());
    EXPECT_EQ(sheetOf(w).box(1).top(), form.firstPositions.at(1).y());
    // Places that were never read cannot be saved: the end asks nothing.
    layoutOf(w).setAdjustmentMode(true);
    w.unload();
    EXPECT_TRUE(w.hasEnded());
    // Unloading must not recreate the deleted file.
    EXPECT_FALSE(QFile::exists(f.folder.file("FORMPOS.MDB")));
}

// An end before the window was ever laid out (a start-up that ends at once)
// must not write the delivered places over the office's adjusted ones.
TEST_P(SheetLayoutBoth, EndingBeforeAnyLayoutKeepsTheStoredPlaces)
{
    const FormDefinition& form = *GetParam();
    WindowFixture f(form);
    setStoredPlace(f.folder, form.positionTable, 2, QPoint(1234, 2345));
    const auto before = storedPlaces(f.folder, form.positionTable);
    // The window is loaded and unloaded without any layOut, so the delivered places were never
    // placed on the sheet.
    MainWindow& w = f.create();
    w.load();
    w.unload();
    EXPECT_TRUE(w.hasEnded());
    EXPECT_EQ(storedPlaces(f.folder, form.positionTable), before);
}

TEST_P(SheetLayoutBoth, ShortPositionTableLosesNoRowAndGetsTheMissingOnes)
{
    const FormDefinition& form = *GetParam();
    WindowFixture f(form);
    // Keeps the first ten rows, offsets 0..9, and deletes the rest.
    f.folder.exec("FORMPOS.MDB", QString("DELETE FROM %1 WHERE rowid > (SELECT rowid FROM %1 "
                                         "ORDER BY rowid LIMIT 1 OFFSET 9)")
                                     .arg(form.positionTable));
    MainWindow& w = startAt(f);
    // Entries without a row put their boxes at the sheet's top left corner.
    EXPECT_EQ(QPoint(sheetOf(w).box(12).left(), sheetOf(w).box(12).top()), QPoint(0, 0));
    EXPECT_EQ(sheetOf(w).box(9).left(), form.firstPositions.at(9).x());
    layoutOf(w).setAdjustmentMode(true);
    f.messages.expect({"Do you want to save Text position?", "Text Position", Buttons::YesNo,
                       Icon::None, Answer::Yes});
    w.unload();
    const auto stored = storedPlaces(f.folder, form.positionTable);
    // The save adds the missing rows up to the form's entry count and keeps row 9 as delivered.
    ASSERT_EQ(static_cast<int>(stored.size()), form.positionEntries);
    EXPECT_EQ(stored.at(9), form.firstPositions.at(9));
}

FORMDESK_FOR_BOTH_FORMS(SheetLayoutBoth);

TEST(SheetLayoutCertificate, ResizeAtTheSameHeightDoesNotReadThePositionsAgain)
{
    WindowFixture f(form8060_4());
    MainWindow& w = startAt(f);
    setStoredPlace(f.folder, "Form1", 2, QPoint(3000, 3000));
    // Only the width changes, so the changed row is not read. Box 2 keeps its delivered left of
    // 5205.
    layoutOf(w).layOut(kWidth + 600, kHeight);
    EXPECT_EQ(sheetOf(w).box(2).left(), 5205);
    // A height change of 15 twips makes the layout read the table again.
    layoutOf(w).layOut(kWidth, kHeight + 15);
    EXPECT_EQ(sheetOf(w).box(2).left(), 3000);
}

TEST(SheetLayoutDisapproval, EveryResizeReadsThePositionsUnlessTheWindowIsTooLow)
{
    WindowFixture f(form8060_5());
    MainWindow& w = startAt(f);
    setStoredPlace(f.folder, "Form2", 2, QPoint(3000, 3000));
    // At a height of 699 the window counts as too low, so the positions are not read. At the
    // normal height they are.
    layoutOf(w).layOut(kWidth, 699);
    EXPECT_EQ(sheetOf(w).box(2).left(), 2115);
    layoutOf(w).layOut(kWidth, kHeight);
    EXPECT_EQ(sheetOf(w).box(2).left(), 3000);
}

TEST(SheetLayoutCertificate, WindowWiderThan15000HasNoHorizontalPlay)
{
    WindowFixture f(form8060_4());
    MainWindow& w = startAt(f, 16000, kHeight);
    ScrollBar& h = sheetOf(w).horizontal();
    // The bar is pinned at 16380-16000 = 380, with minimum, maximum and value equal. Focus cannot
    // move it, and the sheet stays at -380.
    EXPECT_EQ(h.minimum(), 380);
    EXPECT_EQ(h.maximum(), 380);
    EXPECT_EQ(h.value(), 380);
    sheetOf(w).box(1).setFocus();
    QApplication::processEvents();
    EXPECT_EQ(h.value(), 380);
    EXPECT_EQ(sheetOf(w).left(), -380);
}

TEST(SheetLayoutCertificate, LayoutShowsThePickerAtEntryZeroAndScrollsRight)
{
    WindowFixture f(form8060_4());
    MainWindow& w = startAt(f);
    QComboBox* picker = comboOf(w);
    EXPECT_TRUE(picker->isEnabled());
    EXPECT_FALSE(picker->isHidden());
    // The picker replaces box 0's widget at entry 0's place, 11565. Its width is 16380-11565-800 =
    // 4015 twips in pixels.
    EXPECT_TRUE(sheetOf(w).box(0).widget()->isHidden());
    EXPECT_EQ(sheetOf(w).pickerLeft(), 11565);
    EXPECT_EQ(picker->width(), twipsToPixels(16380 - 11565 - 800));
    EXPECT_EQ(sheetOf(w).horizontal().value(), sheetOf(w).horizontal().maximum());
}

TEST(SheetLayoutCertificate, VerticalValuesZeroOneAndMinusOneSnapToAnEnd)
{
    WindowFixture f(form8060_4());
    MainWindow& w = startAt(f);
    ScrollBar& v = sheetOf(w).vertical();
    // A value of 1 snaps to the far end (top = -maximum) and 0 to the top. Any other value such as
    // 2 is used as it is.
    v.setValue(1);
    EXPECT_EQ(sheetOf(w).top(), -v.maximum());
    v.setValue(0);
    EXPECT_EQ(sheetOf(w).top(), 0);
    v.setValue(2);
    EXPECT_EQ(sheetOf(w).top(), -2);
}

TEST(SheetLayoutCertificate, ClosingWithoutAdjustmentWritesAll23RowsAndAddsRow22)
{
    WindowFixture f(form8060_4());
    // Deletes the last row, leaving 22. Unloading without adjustment still writes all 23 rows,
    // adding the missing one.
    f.folder.exec("FORMPOS.MDB", "DELETE FROM Form1 WHERE rowid = (SELECT max(rowid) FROM Form1)");
    MainWindow& w = startAt(f);
    EXPECT_EQ(layoutOf(w).rightMargin(), 5000);
    sheetOf(w).box(4).move(1700, 2950); // as if moved while adjusting
    w.unload();                         // no question: adjustment mode is off
    const auto stored = storedPlaces(f.folder, "Form1");
    ASSERT_EQ(stored.size(), 23u);
    EXPECT_EQ(stored.at(4), QPoint(1700, 2950));
    EXPECT_EQ(stored.at(21), QPoint(5565, 8880));
    EXPECT_EQ(stored.at(22), QPoint(5000, 0));
}

TEST(SheetLayoutCertificate, SecondCheckBoxIsSavedAtTheFirstOnesHeight)
{
    WindowFixture f(form8060_4());
    // Row 21 is stored lower than row 20. On saving it takes row 20's y of 8880 and keeps its own
    // x.
    setStoredPlace(f.folder, "Form1", 21, QPoint(5600, 9000));
    MainWindow& w = startAt(f);
    w.unload();
    const auto stored = storedPlaces(f.folder, "Form1");
    EXPECT_EQ(stored.at(20), QPoint(2505, 8880));
    EXPECT_EQ(stored.at(21), QPoint(5600, 8880));
}

TEST(SheetLayoutCertificate, PickerMovedWhileScrolledIsStoredAtItsSheetPlaceWithBoxZero)
{
    WindowFixture f(form8060_4());
    MainWindow& w = startAt(f);
    // Scrolled to 2380 right and 700 down. The picker's stored place must leave these offsets out.
    sheetOf(w).horizontal().setValue(sheetOf(w).horizontal().maximum());
    sheetOf(w).vertical().setValue(700);
    layoutOf(w).setAdjustmentMode(true);
    QComboBox* picker = comboOf(w);
    QTest::keyClick(picker, Qt::Key_Down);
    QTest::keyClick(picker, Qt::Key_Left);
    // One Left press from 11565 gives 11560 in sheet twips.
    EXPECT_EQ(sheetOf(w).box(0).left(), 11560);
    EXPECT_EQ(sheetOf(w).box(0).top(), 965);
    f.messages.expect({"Do you want to save Text position?", "Text Position", Buttons::YesNo,
                       Icon::None, Answer::Yes});
    w.unload();
    EXPECT_EQ(storedPlaces(f.folder, "Form1").at(0), QPoint(11560, 965));
}

TEST(SheetLayoutDisapproval, ClosingWithoutAdjustmentWritesNothing)
{
    WindowFixture f(form8060_5());
    MainWindow& w = startAt(f);
    const auto before = storedPlaces(f.folder, "Form2");
    // Unlike form 8060-4, a move without adjustment mode is not written on unload.
    sheetOf(w).box(4).move(100, 100);
    w.unload();
    EXPECT_EQ(storedPlaces(f.folder, "Form2"), before);
}

TEST(SheetLayoutDisapproval, PickerShowsOnlyWithTheForm8710Link)
{
    WindowFixture f(form8060_5());
    MainWindow& w = startAt(f);
    // Without the Form 8710 link the picker stays hidden.
    EXPECT_TRUE(comboOf(w)->isHidden());

    WindowFixture linked(form8060_5());
    turnForm8710LinkOn(linked.folder.path(), "/srv/8710/");
    MainWindow& lw = startAt(linked);
    // The Form 8710-1 folder holds no Kestmore.MDB: the user is told.
    EXPECT_EQ(newsOf(lw).texts().size(), 1);
    EXPECT_FALSE(comboOf(lw)->isHidden());
    // With the link, the picker stands at entry 0's delivered left and is 5000 twips wide.
    EXPECT_EQ(sheetOf(lw).pickerLeft(), form8060_5().firstPositions.at(0).x());
    EXPECT_EQ(comboOf(lw)->width(), twipsToPixels(5000));
}

} // namespace
} // namespace formdesk::test
