/*
 * Checks that shownLines, getLineCount, getTextLine and the EntryBox calls lineCount and textLine
 * report the same lines the box's QPlainTextEdit lays out. linesTheBoxLaidOut reads those lines
 * straight from the document layout and serves as the reference. The Box fixture gives every test
 * a fresh multi-line entry box on its own parent widget. The tests cover shown and hidden boxes,
 * wrapping at words, picking one line and cutting it to a length, the empty box, measuring a text
 * the box does not hold, and a single-line box.
 */
#include "core/sheet/shown_lines.h"

#include "core/platform/fonts.h"
#include "core/sheet/entry_box.h"
#include "support/gtest_value_printers.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextLayout>
#include <gtest/gtest.h>

namespace formdesk {
namespace {

// The lines the shown box itself has laid out: what the user sees.
QStringList linesTheBoxLaidOut(const QPlainTextEdit& box)
{
    // ensureBlockLayout forces each block to be laid out, so lineCount and lineAt are valid even
    // for blocks the widget has not painted yet.
    auto* layout = qobject_cast<QPlainTextDocumentLayout*>(box.document()->documentLayout());
    QStringList lines;
    for (QTextBlock block = box.document()->begin(); block.isValid(); block = block.next()) {
        layout->ensureBlockLayout(block);
        for (int i = 0; i < block.layout()->lineCount(); ++i) {
            const QTextLine line = block.layout()->lineAt(i);
            // The slice keeps everything from textStart for textLength characters, so a blank that
            // ends a wrapped line stays on that line.
            lines << block.text().mid(line.textStart(), line.textLength());
        }
    }
    return lines;
}

// A multi-line entry box of the sheet, 2160 twips wide, in 12-point type.
struct Box {
    // sheet is declared before box, so it already exists when box is built with &sheet as its
    // parent.
    Box() : box(13, true, &sheet)
    {
        box.setBoxFont(formFont(12));
        box.setRect({0, 0, 2160, 900});
    }
    QPlainTextEdit& edit() const { return *box.textEdit(); }
    QWidget sheet;
    EntryBox box;
};

TEST(ShownLines, AreTheLinesTheBoxShows)
{
    const QString texts[] = {
        "",
        "PRIVATE PILOT",
        "AIRPLANE SINGLE ENGINE LAND\nINSTRUMENT AIRPLANE",
        "AIRPLANE SINGLE ENGINE LAND AIRPLANE MULTIENGINE LAND INSTRUMENT AIRPLANE",
        "ONE\n\nTHREE\n",
        "XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX",
        "   LEADING AND TRAILING BLANKS   ",
    };
    Box box;
    // The sheet is shown, and events are processed after each setText, so the reference lines come
    // from the box's real on-screen geometry.
    box.sheet.show();
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        box.box.setText(text);
        QApplication::processEvents();
        const QStringList expected = linesTheBoxLaidOut(box.edit());
        EXPECT_EQ(shownLines(box.edit()), expected);
        EXPECT_EQ(getLineCount(box.edit()), expected.size());
        EXPECT_EQ(box.box.lineCount(), expected.size());
    }
}

TEST(ShownLines, AreKnownBeforeTheBoxIsShown)
{
    const QString text = "AIRPLANE SINGLE ENGINE LAND AIRPLANE MULTIENGINE LAND\nLIMITS";
    Box hidden;
    hidden.box.setText(text);
    // The lines are taken before the sheet is ever shown, and must still equal what the layout
    // gives once it is shown.
    const QStringList before = shownLines(hidden.edit());

    hidden.sheet.show();
    QApplication::processEvents();
    EXPECT_EQ(before, linesTheBoxLaidOut(hidden.edit()));
    // The first paragraph is too long for 2160 twips and wraps at least once, and LIMITS adds one
    // more line, so there are at least three.
    EXPECT_GE(before.size(), 3);
}

TEST(ShownLines, WrapAtWordsAndKeepTheBlankAWrapFollows)
{
    Box box;
    const QFontMetricsF metrics(box.edit().font());
    // Room for "RATINGS AND " but not for "RATINGS AND LIMITS".
    const double margins =
        2 * box.edit().document()->documentMargin() + 2 * box.edit().frameWidth() + 2;
    const int pixels = static_cast<int>(metrics.horizontalAdvance("RATINGS AND LIM") + margins);
    box.box.setRect({0, 0, pixels * 15, 900});
    // The CR LF pair must count as one break, so SECOND gets a line of its own.
    box.box.setText("RATINGS AND LIMITS\r\nSECOND");
    EXPECT_EQ(shownLines(box.edit()), QStringList({"RATINGS AND ", "LIMITS", "SECOND"}));
}

TEST(ShownLines, OneLineByIndexCutToItsMaximum)
{
    Box box;
    box.box.setText("FIRST\nSECOND LINE\n");
    struct Case {
        int line;
        int maxLength;
        QString expected;
    };
    const Case cases[] = {
        {0, 80, "FIRST"}, {1, 80, "SECOND LINE"}, {1, 6, "SECOND"}, {2, 80, ""},
        {3, 80, ""},      {-1, 80, ""},           {0, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(getTextLine(box.edit(), c.line, c.maxLength), c.expected);
        EXPECT_EQ(box.box.textLine(c.line, c.maxLength), c.expected);
    }
    EXPECT_EQ(getLineCount(box.edit()), 3); // the last line break starts an empty line
}

TEST(ShownLines, AnEmptyBoxShowsOneEmptyLine)
{
    Box box;
    // An empty document still has one block holding one empty line.
    EXPECT_EQ(shownLines(box.edit()), QStringList{QString()});
    EXPECT_EQ(getLineCount(box.edit()), 1);
}

TEST(ShownLines, AnotherTextIsMeasuredAndTheBoxKeepsItsOwn)
{
    Box box;
    box.box.setText("OWN TEXT");
    const QString other = "AIRPLANE SINGLE ENGINE LAND AIRPLANE MULTIENGINE LAND";
    // Measuring a text passed in must leave the box's own text as it was, and give the lines the
    // box shows once it really holds that text.
    const QStringList measured = shownLines(box.edit(), other);
    EXPECT_EQ(box.box.text(), "OWN TEXT");
    box.box.setText(other);
    EXPECT_EQ(measured, shownLines(box.edit()));
}

TEST(ShownLines, ASingleLineBoxShowsItsWholeTextOnOneLine)
{
    QWidget sheet;
    EntryBox box(1, false, &sheet);
    box.setRect({0, 0, 300, 285});
    box.setText("A NAME FAR LONGER THAN ITS BOX");
    // A box built with 1 and false keeps its long text on one line, and textLine still cuts that
    // line to the maximum it is given.
    EXPECT_EQ(box.lineCount(), 1);
    EXPECT_EQ(box.textLine(0, 6), "A NAME");
    EXPECT_EQ(box.textLine(1, 80), "");
}

} // namespace
} // namespace formdesk
