/*
 * Tests the certificate picker in the main window, once for each of the two form definitions,
 * through `FORMDESK_FOR_BOTH_FORMS`. Lines added one at a time or set all together are kept sorted
 * without regard to case, and each carries its item number. Equal lines keep the order they came
 * in. Bookmarks are stored by line index. `lineChosen` fires only when the user picks from the
 * popup list, not on Enter or on the program's own `selectLine`.
 */
#include "core/import/certificate_picker.h"
#include "forms/forms.h"
#include "support/both_forms.h"
#include "support/window_fixture.h"
#include "support/window_parts.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace formdesk::test {
namespace {

// The parameter is the form definition each test builds its `WindowFixture` from.
class Picker : public ::testing::TestWithParam<const FormDefinition*> {};

TEST_P(Picker, KeepsItsLinesInAlphabeticalOrderWithoutRegardToCase)
{
    WindowFixture f(*GetParam());
    MainWindow& w = f.start();
    CertificatePicker& picker = pickerOf(w);
    struct Line {
        const char* text;
        qint32 item;
    };
    // Added in the order a table walk from its last row gives them.
    for (const Line& line : {Line{"Doe, John", 0}, Line{"adams, ann", 1}, Line{"Zed, Al", 2},
                             Line{"ADAMS, BOB", 3}, Line{"baker, c", 70000}})
        picker.addLine(line.text, line.item);

    // Case is ignored, so "adams, ann" and "ADAMS, BOB" are ordered by the rest of their text.
    // Each item number follows its own line to its sorted place.
    const std::vector<std::pair<QString, qint32>> expected = {{"adams, ann", 1},
                                                              {"ADAMS, BOB", 3},
                                                              {"baker, c", 70000},
                                                              {"Doe, John", 0},
                                                              {"Zed, Al", 2}};
    ASSERT_EQ(picker.lineCount(), static_cast<int>(expected.size()));
    for (int line = 0; line < picker.lineCount(); ++line) {
        EXPECT_EQ(picker.lineText(line), expected[static_cast<size_t>(line)].first) << line;
        EXPECT_EQ(picker.itemNumber(line), expected[static_cast<size_t>(line)].second) << line;
    }
    // Adding lines leaves the text the user sees.
    EXPECT_EQ(picker.text(), CertificatePicker::prompt());
}

// After `resizeBookmarks(3)`, only indices 0 to 2 hold a bookmark; 7 and -1 give nullptr. Resizing
// again, even to the same size, resets every slot to a default `Bookmark`.
TEST_P(Picker, BookmarksAreKeptByItemNumberAndEmptiedWhenResized)
{
    WindowFixture f(*GetParam());
    MainWindow& w = f.start();
    CertificatePicker& picker = pickerOf(w);
    picker.resizeBookmarks(3);
    picker.setBookmark(2, Bookmark{42});
    picker.setBookmark(7, Bookmark{43}); // beyond the table: not kept
    ASSERT_NE(picker.bookmark(2), nullptr);
    EXPECT_EQ(picker.bookmark(2)->key, 42);
    EXPECT_EQ(picker.bookmark(7), nullptr);
    EXPECT_EQ(picker.bookmark(-1), nullptr);
    picker.resizeBookmarks(3);
    EXPECT_EQ(picker.bookmark(2)->key, Bookmark{}.key);
}

// A line counts as chosen when the user picks it from the list; Enter in the
// picker only moves on to the name, even when the text matches a line.
TEST_P(Picker, ChoosingALineIsTheUsersPickNotEnter)
{
    WindowFixture f(*GetParam());
    MainWindow& w = f.start();
    CertificatePicker& picker = pickerOf(w);
    picker.setShown(true);
    picker.setEnabled(true);
    picker.addLine("Doe, John", 0);
    picker.addLine("adams, ann", 1);
    QSignalSpy chosen(&picker, &CertificatePicker::lineChosen);

    w.activateWindow();
    QComboBox* combo = comboOf(w);
    combo->setFocus();
    // The edit text matches a line exactly, yet Enter only moves the focus to the sheet's box 1,
    // and nothing is chosen.
    combo->setEditText("Doe, John");
    QTest::keyClick(combo, Qt::Key_Return);
    EXPECT_EQ(chosen.count(), 0);
    EXPECT_EQ(QApplication::focusWidget(), sheetOf(w).box(1).widget());

    picker.selectLine(1);
    EXPECT_EQ(chosen.count(), 0); // the program's own selection is no choice
    combo->setFocus();
    combo->showPopup();
    QAbstractItemView* list = combo->view();
    QTest::keyClick(list, Qt::Key_Up);
    QTest::keyClick(list, Qt::Key_Return);
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.front().front().toInt(), 0);
    EXPECT_EQ(picker.itemNumber(0), 1);
}

TEST_P(Picker, KeyUpIsToldForEveryKeyReleasedInThePicker)
{
    WindowFixture f(*GetParam());
    MainWindow& w = f.start();
    CertificatePicker& picker = pickerOf(w);
    picker.setShown(true);
    picker.setEnabled(true);
    QSignalSpy released(&picker, &CertificatePicker::keyUp);
    QTest::keyClicks(comboOf(w), "12");
    // At least two, because each of the two typed keys is released at least once.
    EXPECT_GE(released.count(), 2);
}

TEST_P(Picker, AWholeListIsSortedOnceKeepingTheOrderOfEqualLines)
{
    WindowFixture f(*GetParam());
    MainWindow& w = f.start();
    CertificatePicker& picker = pickerOf(w);
    picker.setText("typed");
    // The empty text sorts first. "adams, ann" and "ADAMS, ANN" are equal without regard to case,
    // so items 1 and 2 keep the order they came in.
    picker.setLines({{"Doe, John", 0}, {"adams, ann", 1}, {"ADAMS, ANN", 2}, {"", 3}});
    const std::vector<std::pair<QString, qint32>> expected = {
        {"", 3}, {"adams, ann", 1}, {"ADAMS, ANN", 2}, {"Doe, John", 0}};
    ASSERT_EQ(picker.lineCount(), 4);
    for (int line = 0; line < 4; ++line) {
        EXPECT_EQ(picker.lineText(line), expected[static_cast<size_t>(line)].first) << line;
        EXPECT_EQ(picker.itemNumber(line), expected[static_cast<size_t>(line)].second) << line;
    }
    // The combo box shows the lines in the picker's sorted order.
    EXPECT_EQ(comboOf(w)->itemText(1), "adams, ann");
    EXPECT_EQ(picker.text(), "typed");
    // `clearList` empties the combo box's list but leaves the typed text in place.
    picker.clearList();
    EXPECT_EQ(comboOf(w)->count(), 0);
    EXPECT_EQ(picker.text(), "typed");
}

FORMDESK_FOR_BOTH_FORMS(Picker);

} // namespace
} // namespace formdesk::test
