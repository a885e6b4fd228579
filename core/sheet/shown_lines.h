#pragma once

#include <QString>
#include <QStringList>

class QPlainTextEdit;

namespace formdesk {

// The lines a multi-line box shows: every line break starts a line, and word
// wrap at the box's width in its font breaks longer ones further. An empty
// text shows one empty line. Lines come without their line breaks; a wrapped
// line keeps the blank it was broken after. The box need not be shown: its
// size and font say where it wraps.
QStringList shownLines(const QPlainTextEdit& box);

// The lines the box would show for `text`, its own text left as it is.
QStringList shownLines(const QPlainTextEdit& box, const QString& text);

// `GetLineCount`: how many lines the box shows.
int getLineCount(const QPlainTextEdit& box);

// `GetTextLine`: the line `line` (from 0) as the box shows it, at most
// `maxLength` characters; empty for a line the box does not have.
QString getTextLine(const QPlainTextEdit& box, int line, int maxLength);

} // namespace formdesk
