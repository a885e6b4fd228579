#include "core/sheet/entry_box.h"

#include "core/platform/placed_widgets.h"
#include "core/platform/texts.h"
#include "core/sheet/shown_lines.h"

#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTextCursor>

namespace formdesk {

namespace {

constexpr int kMarkWidth = 2; // pixels, around the box: the box itself stays as it is

// The amber frame of a marked box, over the paper around it; the mouse goes
// through it to the box.
class MarkFrame final : public QWidget {
public:
    explicit MarkFrame(QWidget* sheet) : QWidget(sheet)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const QColor amber(0xFF, 0xB0, 0x00);
        painter.setPen(QPen(amber, kMarkWidth, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        painter.drawRect(QRectF(rect()).adjusted(kMarkWidth / 2.0, kMarkWidth / 2.0,
                                                 -kMarkWidth / 2.0, -kMarkWidth / 2.0));
    }
};

} // namespace

EntryBox::EntryBox(int index, bool multiLine, QWidget* sheet) : QObject(sheet), index_(index)
{
    if (multiLine) {
        lines_ = new QPlainTextEdit(sheet);
        lines_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        lines_->setTabChangesFocus(true);
        // Lines wrap at the box's own width, as they print; the caret scrolls.
        lines_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        lines_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        lines_->document()->setDocumentMargin(1);
        connect(lines_, &QPlainTextEdit::textChanged, this, &EntryBox::limitTyping);
        connect(lines_, &QPlainTextEdit::textChanged, this, &EntryBox::unmark);
    } else {
        line_ = new QLineEdit(sheet);
        line_->setTextMargins(1, 0, 1, 0);
        line_->setMaxLength(32767);
        connect(line_, &QLineEdit::textEdited, this, &EntryBox::limitTyping);
        connect(line_, &QLineEdit::textChanged, this, &EntryBox::unmark);
    }
    widget()->setObjectName(QStringLiteral("Text1_%1").arg(index));
}

QWidget* EntryBox::widget() const
{
    if (line_)
        return line_;
    return lines_;
}

QString EntryBox::text() const
{
    return line_ ? line_->text() : lines_->toPlainText();
}

// A text put in by the program is another form's, or a change of this one:
// advice about the text before it no longer holds.
void EntryBox::setText(const QString& text)
{
    unmark();
    lastText_ = text;
    if (line_)
        line_->setText(text);
    else
        lines_->setPlainText(text);
}

int EntryBox::lineCount() const
{
    return line_ ? 1 : getLineCount(*lines_);
}

QString EntryBox::textLine(int line, int maxLength) const
{
    if (lines_)
        return getTextLine(*lines_, line, maxLength);
    return line == 0 ? firstChars(line_->text(), maxLength) : QString();
}

void EntryBox::setMaxLength(int characters)
{
    maxLength_ = characters;
}

namespace {

// Where a removal from `from` on starts so that it takes no half of a
// character outside the Basic Multilingual Plane: one unit earlier when
// `from` falls between the two units of one.
int wholeCharacterStart(const QString& text, int from)
{
    from = std::max(0, from);
    if (from > 0 && from < text.size() && text.at(from).isLowSurrogate() &&
        text.at(from - 1).isHighSurrogate())
        --from;
    return from;
}

} // namespace

// What the user typed or pasted beyond the limit is taken out again: the
// characters just before the caret, where the new ones went in. A text that
// was already longer may shrink but not grow.
void EntryBox::limitTyping()
{
    const QString current = text();
    const int allowed = std::max(maxLength_, static_cast<int>(lastText_.size()));
    const int excess = static_cast<int>(current.size()) - allowed;
    if (maxLength_ <= 0 || excess <= 0) {
        lastText_ = current;
        return;
    }
    if (line_) {
        const int caret = line_->cursorPosition();
        const int from = wholeCharacterStart(current, caret - excess);
        line_->setText(QString(current).remove(from, caret - from));
        line_->setCursorPosition(from);
    } else {
        const QSignalBlocker block(lines_);
        QTextCursor cursor = lines_->textCursor();
        const int caret = cursor.position();
        cursor.setPosition(wholeCharacterStart(current, caret - excess));
        cursor.setPosition(caret, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        lines_->setTextCursor(cursor);
    }
    lastText_ = text();
}

void EntryBox::setRect(const TwipsRect& rect)
{
    rect_ = rect;
    placeWidget(*widget(), rect_);
    placeMarkFrame();
}

void EntryBox::setWidth(int twips)
{
    setRect({rect_.left, rect_.top, twips, rect_.height});
}

void EntryBox::move(int left, int top)
{
    setRect({left, top, rect_.width, rect_.height});
}

void EntryBox::setColors(const QColor& text, const QColor& background)
{
    QPalette palette = widget()->palette();
    palette.setColor(QPalette::Text, text);
    if (background.isValid())
        palette.setColor(QPalette::Base, background);
    widget()->setPalette(palette);
}

void EntryBox::setBorder(bool border)
{
    if (line_)
        line_->setFrame(border);
    else
        lines_->setFrameShape(border ? QFrame::StyledPanel : QFrame::NoFrame);
}

void EntryBox::setBoxFont(const QFont& font)
{
    widget()->setFont(font);
}

bool EntryBox::isVisible() const
{
    return visible_;
}

void EntryBox::setVisible(bool visible)
{
    visible_ = visible;
    widget()->setVisible(visible);
    if (markFrame_)
        markFrame_->setVisible(visible);
}

bool EntryBox::hasFocus() const
{
    return widget()->hasFocus();
}
void EntryBox::setFocus()
{
    widget()->setFocus(Qt::OtherFocusReason);
}

void EntryBox::mark(const QString& advice, const QString& why)
{
    QWidget* box = widget();
    if (!markFrame_) {
        ownDescription_ = box->accessibleDescription();
        markFrame_ = new MarkFrame(box->parentWidget());
        markFrame_->setObjectName(box->objectName() + QStringLiteral("_Mark"));
    }
    box->setToolTip(advice);
    box->setAccessibleDescription(advice);
    box->setWhatsThis(why);
    placeMarkFrame();
    markFrame_->setVisible(visible_);
    markFrame_->raise();
}

void EntryBox::unmark()
{
    if (!markFrame_)
        return;
    delete markFrame_;
    markFrame_ = nullptr;
    QWidget* box = widget();
    box->setToolTip(QString());
    box->setWhatsThis(QString());
    box->setAccessibleDescription(ownDescription_);
}

QString EntryBox::markAdvice() const
{
    return markFrame_ ? widget()->toolTip() : QString();
}

void EntryBox::placeMarkFrame()
{
    if (markFrame_)
        markFrame_->setGeometry(
            widget()->geometry().adjusted(-kMarkWidth, -kMarkWidth, kMarkWidth, kMarkWidth));
}

} // namespace formdesk
