#include "core/sheet/shown_lines.h"

#include "core/platform/texts.h"

#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

namespace formdesk {

namespace {

// Stored texts may break their lines the old way; the box breaks at each.
QString withPlainLineBreaks(const QString& text)
{
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r"));
    return QString(text).replace(breaks, QStringLiteral("\n"));
}

// The width the box lays its text out in: its viewport, which fills the
// box inside its frame (its scroll bars are never shown). Read from the
// box's geometry, so it holds for a box that has not been shown yet.
int layoutWidth(const QPlainTextEdit& box)
{
    return box.contentsRect().width();
}

// Lays the block out as the plain-text box lays out each of its blocks: lines
// as wide as the box less its margins, in the document's text option.
void layOut(const QTextBlock& block, double width)
{
    const QTextDocument& document = *block.document();
    const double margin = document.documentMargin();
    QTextLayout* layout = block.layout();
    layout->setTextOption(document.defaultTextOption());
    layout->beginLayout();
    const double available = width - 2 * margin;
    for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
        line.setLeadingIncluded(true);
        line.setLineWidth(available);
    }
    layout->endLayout();
}

QStringList linesOf(const QTextBlock& block)
{
    QStringList lines;
    const QTextLayout* layout = block.layout();
    const QString text = block.text();
    for (int i = 0; i < layout->lineCount(); ++i) {
        const QTextLine line = layout->lineAt(i);
        lines.append(text.mid(line.textStart(), line.textLength()));
    }
    if (lines.isEmpty())
        lines.append(QString());
    return lines;
}

} // namespace

// The text is laid out as the box lays out its own: in a document of the
// same font, text option (wrap mode) and margin, at the box's width.
QStringList shownLines(const QPlainTextEdit& box, const QString& text)
{
    const QTextDocument& own = *box.document();
    QTextDocument document;
    document.setDocumentLayout(new QPlainTextDocumentLayout(&document));
    document.setDefaultFont(box.font());
    document.setDefaultTextOption(own.defaultTextOption());
    document.setDocumentMargin(own.documentMargin());
    document.setPlainText(withPlainLineBreaks(text));

    QStringList lines;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        layOut(block, layoutWidth(box));
        lines.append(linesOf(block));
    }
    if (lines.isEmpty())
        lines.append(QString());
    return lines;
}

QStringList shownLines(const QPlainTextEdit& box)
{
    return shownLines(box, box.toPlainText());
}

int getLineCount(const QPlainTextEdit& box)
{
    return static_cast<int>(shownLines(box).size());
}

QString getTextLine(const QPlainTextEdit& box, int line, int maxLength)
{
    return firstChars(shownLines(box).value(line), maxLength);
}

} // namespace formdesk
