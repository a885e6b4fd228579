#pragma once

#include "core/platform/units.h"

#include <QColor>
#include <QObject>
#include <QString>

class QWidget;
class QLineEdit;
class QPlainTextEdit;
class QFont;

namespace formdesk {

// One entry box Text1(i) of the sheet: a single-line or a multi-line text box
// behind one interface. Places and sizes are in twips on the sheet.
class EntryBox : public QObject {
    Q_OBJECT
public:
    EntryBox(int index, bool multiLine, QWidget* sheet);

    int index() const { return index_; }
    QWidget* widget() const;
    QLineEdit* lineEdit() const { return line_; }
    QPlainTextEdit* textEdit() const { return lines_; }

    QString text() const;
    void setText(const QString& text);

    // `GetLineCount`: the lines the box shows; a single-line box shows one.
    int lineCount() const;
    // `GetTextLine`: one shown line (from 0), at most `maxLength` characters.
    QString textLine(int line, int maxLength) const;

    // Characters that can be typed; 0 means no limit. The limit holds for
    // typing only: a longer text put in by the program stays whole.
    int maxLength() const { return maxLength_; }
    void setMaxLength(int characters);

    int left() const { return rect_.left; }
    int top() const { return rect_.top; }
    int width() const { return rect_.width; }
    int height() const { return rect_.height; }
    void setRect(const TwipsRect& rect);
    void setWidth(int twips);
    void move(int left, int top);

    void setColors(const QColor& text, const QColor& background);
    void setBorder(bool border);
    void setBoxFont(const QFont& font);

    bool isVisible() const;
    void setVisible(bool visible);
    bool hasFocus() const;
    void setFocus();

    // Advice about the box: an amber frame around it, the advice as its
    // tooltip and accessible description and why as its What's This, until
    // its text changes or the mark is taken away. Its own description, the
    // caption of the paper form, then comes back.
    void mark(const QString& advice, const QString& why);
    void unmark();
    bool isMarked() const { return markFrame_ != nullptr; }
    QString markAdvice() const;

private:
    void limitTyping();
    void placeMarkFrame();

    int index_;
    QLineEdit* line_ = nullptr;
    QPlainTextEdit* lines_ = nullptr;
    int maxLength_ = 0;
    TwipsRect rect_;
    bool visible_ = true;
    QString lastText_;             // the text before the user's latest change
    QWidget* markFrame_ = nullptr; // while the box is marked
    QString ownDescription_;       // the accessible description before the mark
};

} // namespace formdesk
