/*
 * Tests EntryBox's typing limit, first on a bare box in single-line and multi-line kinds, then in
 * the main window with stored texts longer than the limit. The limit binds keys and paste only.
 * Text set by the program stays whole and may be shortened by the user, but no key can lengthen it
 * while it is over the limit. Paste keeps the front of the clipboard text that fits and never
 * splits a character made of two units.
 */
#include "core/sheet/entry_box.h"
#include "core/sheet/sheet.h"
#include "core/sheet/sheet_layout.h"
#include "forms/forms.h"
#include "support/window_fixture.h"
#include "support/window_parts.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace formdesk::test {
namespace {

// The limit of a box holds for typing only.
class EntryBoxLimit : public ::testing::TestWithParam<bool> {
protected:
    // GetParam picks multi-line (true) or single-line (false). The parent is shown so that the box
    // can take the focus and receive key clicks.
    EntryBoxLimit() : box(1, GetParam(), &sheet)
    {
        box.setMaxLength(5);
        sheet.show();
        box.setFocus();
    }
    QWidget sheet;
    EntryBox box;
};

TEST_P(EntryBoxLimit, TypingStopsAtTheLimit)
{
    QTest::keyClicks(box.widget(), "abcdefg");
    EXPECT_EQ(box.text(), "abcde");
}

TEST_P(EntryBoxLimit, ALongerTextFromTheProgramStaysWholeAndMayShrinkButNotGrow)
{
    box.setText("ABCDEFGHIJ");
    EXPECT_EQ(box.text(), "ABCDEFGHIJ");
    // Setting the limit again below the text's length does not cut the text.
    box.setMaxLength(5); // a layout pass sets the limit again
    EXPECT_EQ(box.text(), "ABCDEFGHIJ");
    QTest::keyClick(box.widget(), Qt::Key_End);
    QTest::keyClick(box.widget(), Qt::Key_Backspace);
    EXPECT_EQ(box.text(), "ABCDEFGHI");
    // At nine characters the box is still over the limit of five, so both typed characters are
    // dropped.
    QTest::keyClicks(box.widget(), "xy");
    EXPECT_EQ(box.text(), "ABCDEFGHI");
}

TEST_P(EntryBoxLimit, PasteKeepsWhatFits)
{
    QTest::keyClicks(box.widget(), "ab");
    QApplication::clipboard()->setText("123456");
    QTest::keyClick(box.widget(), Qt::Key_V, Qt::ControlModifier);
    // Two typed characters plus three pasted reach the limit of five; the rest of the clipboard
    // text is dropped.
    EXPECT_EQ(box.text(), "ab123");
}

// A character outside the Basic Multilingual Plane is two units: one that
// does not fit whole is left out whole.
TEST_P(EntryBoxLimit, PasteNeverKeepsHalfACharacter)
{
    QTest::keyClicks(box.widget(), "abcd");
    QApplication::clipboard()->setText(QString::fromUtf8("\U0001F600x"));
    QTest::keyClick(box.widget(), Qt::Key_V, Qt::ControlModifier);
    // With four characters, one unit is free, but the emoji needs two, so neither it nor the x
    // after it is pasted. After Backspace two units are free: the emoji fits and the x does not.
    EXPECT_EQ(box.text(), "abcd");
    QTest::keyClick(box.widget(), Qt::Key_Backspace);
    QTest::keyClick(box.widget(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(box.text(), QString::fromUtf8("abc\U0001F600"));
}

INSTANTIATE_TEST_SUITE_P(SingleAndMultiLine, EntryBoxLimit, ::testing::Values(false, true),
                         [](const auto& kind) { return kind.param ? "MultiLine" : "SingleLine"; });

TEST(EntryBoxLimitInTheWindow, StoredTextsLongerThanTheTypingLimitAreShownWhole)
{
    struct Case {
        const FormDefinition* form;
        QString insert;
        int box;
        QString text;
    };
    // Fifty characters, made by repeating a sixteen-character address four times and cutting the
    // result.
    const QString csz50 = QString("Dayton OH 45402 ").repeated(4).left(50);
    for (const Case& c :
         {Case{&form8060_4(), QString("INSERT INTO Certificates (AppCSZ) VALUES ('%1')").arg(csz50),
               3, csz50},
          Case{&form8060_5(), "INSERT INTO Certificates (AppPIC) VALUES ('12345678901234567890')",
               9, "12345678901234567890"}}) {
        WindowFixture f(*c.form);
        f.folder.exec(c.form->formsDatabase, c.insert);
        MainWindow& w = f.start();
        workflowOf(w).reopen();
        workflowOf(w).forms()->moveFirst();
        workflowOf(w).showRecord();
        // A layout pass sets the typing limits again; the stored text must come through it whole.
        layoutOf(w).layOut(14000, 11000);
        // The texts are compared in upper case, so the test does not depend on the case in which
        // the box shows its text.
        EXPECT_EQ(sheetOf(w).box(c.box).text().toUpper(), c.text.toUpper());
    }
}

} // namespace
} // namespace formdesk::test
