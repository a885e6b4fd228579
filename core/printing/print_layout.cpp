#include "core/printing/print_layout.h"

#include "core/definition/form_definition.h"
#include "core/platform/numbers.h"
#include "core/platform/texts.h"

#include <QPointF>
#include <QRegularExpression>
#include <algorithm>
#include <limits>

namespace formdesk {

namespace {

// Places are worked out in double precision and handed to the printer in
// single precision.
SinglePoint asSingle(double x, double y)
{
    return {static_cast<float>(x), static_cast<float>(y)};
}

// Where a place on the sheet falls on the copy, in proportion to the picture.
QPointF onCopy(const QPoint& sheetPlace, const QSize& pictureTwips, const QRect& copy)
{
    const double x =
        copy.left() + copy.width() * (static_cast<double>(sheetPlace.x()) / pictureTwips.width());
    const double y =
        copy.top() + copy.height() * (static_cast<double>(sheetPlace.y()) / pictureTwips.height());
    return {x, y};
}

const BoxSnapshot* snapshotOf(const SheetSnapshot& sheet, int index)
{
    for (const BoxSnapshot& b : sheet.boxes)
        if (b.index == index)
            return &b;
    return nullptr;
}

// Boxes taller than the form's single-line box print line by line.
int singleLineHeight(const FormDefinition& form, const SheetSnapshot& sheet)
{
    if (const BoxSnapshot* shown = snapshotOf(sheet, form.print.singleLineBox))
        return shown->height;
    if (const EntryBoxDef* defined = form.box(form.print.singleLineBox))
        return defined->builtIn.height();
    return std::numeric_limits<int>::max();
}

// The lines a multi-line box shows, as many and as long as print. A sheet that
// gave no shown lines has its text broken at its line breaks only.
QStringList printedLines(const BoxSnapshot& box)
{
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n|\r"));
    const QStringList shown = box.shownLines.isEmpty() ? box.text.split(lineBreak) : box.shownLines;
    QStringList lines;
    for (const QString& line : shown.mid(0, kMaxPrintedLines))
        lines.append(firstChars(line, kMaxPrintedLineLength));
    return lines;
}

std::vector<PrintedMark> marksOn(const QRect& copy, const FormDefinition& form,
                                 const SheetSnapshot& sheet)
{
    std::vector<PrintedMark> marks;
    const size_t count = std::min(form.checkBoxes.size(), sheet.checkBoxes.size());
    for (size_t i = 0; i < count; ++i) {
        const CheckBoxSnapshot& check = sheet.checkBoxes[i];
        if (!check.checked)
            continue;
        const QPointF place = onCopy(check.place, sheet.pictureTwips, copy);
        marks.push_back({static_cast<int>(i), asSingle(place.x(), place.y() - kMarkRisePixels)});
    }
    return marks;
}

std::vector<PrintedText> textsOn(const QRect& copy, const FormDefinition& form,
                                 const SheetSnapshot& sheet)
{
    std::vector<PrintedText> texts;
    const int singleLine = singleLineHeight(form, sheet);
    for (const EntryBoxDef& defined : form.boxes) {
        const BoxSnapshot* box = snapshotOf(sheet, defined.index);
        // Only the empty text is empty: blanks print, if invisibly.
        if (!box || box->text.isEmpty())
            continue;
        const QPointF place = onCopy(box->place, sheet.pictureTwips, copy);
        const QStringList lines =
            box->height > singleLine ? printedLines(*box) : QStringList{box->text};
        texts.push_back({box->index, asSingle(place.x(), place.y()),
                         box->fontPoints - kEntryShrinkPoints, lines});
    }
    return texts;
}

// The first copy, and the second exactly one copy's height lower.
std::vector<QRect> copyRects(const PrinterGeometry& printer)
{
    const QRect first = copyRect(printer, 0);
    return {first, copyRect(printer, first.height())};
}

} // namespace

QRect copyRect(const PrinterGeometry& printer, int offset)
{
    const int width = roundHalfEven(kCopyWidthTwips / printer.twipsPerPixelX);
    const int height = roundHalfEven(kCopyHeightTwips / printer.twipsPerPixelY);
    // Centring on the sheet, with the unprintable margins taken as equal,
    // comes to half of what the printable width leaves. Worked out this way
    // no binary fraction in the twips per pixel can tip a half.
    const int left = roundHalfEven((printer.printableWidthPixels - width) / 2);
    const int top = kCopyTopPixels + offset;
    return {left, top, width, height};
}

PrintPage layOutFrontPage(const FormDefinition& form, const SheetSnapshot& sheet,
                          const PrinterGeometry& printer)
{
    PrintPage page;
    for (const QRect& rect : copyRects(printer))
        page.copies.push_back(
            {rect, sheet.face, marksOn(rect, form, sheet), textsOn(rect, form, sheet)});
    return page;
}

PrintPage layOutBackPage(const QImage& back, const PrinterGeometry& printer)
{
    PrintPage page;
    for (const QRect& rect : copyRects(printer))
        page.copies.push_back({rect, back, {}, {}});
    return page;
}

} // namespace formdesk
