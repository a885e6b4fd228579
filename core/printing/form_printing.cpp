/*
 * Prints a laid-out page onto a PrintSurface, copy by copy: each copy's picture placed in printer
 * pixels, then its marks and its texts in the entry font, and finally ends the document.
 * measurePrinter opens the page in the same way to read the pixel ratios and printable width that
 * layout uses before printing.
 */
#include "core/printing/form_printing.h"

#include "core/printing/print_surface.h"

namespace formdesk {

namespace {

// An empty text opens the page, so that its geometry can be read.
void openInPixels(PrintSurface& surface)
{
    surface.setUnit(PrintUnit::Pixels);
    surface.printText(QString());
}

void printPicture(const PrintCopy& copy, PrintSurface& surface)
{
    openInPixels(surface);
    surface.drawPicture(copy.picture, QRectF(copy.copyRect));
}

void printMarks(const PrintCopy& copy, PrintSurface& surface)
{
    for (const PrintedMark& mark : copy.marks) {
        // Both coordinates are set again for each mark, because printing a line moves the current
        // place.
        surface.setCurrentX(mark.place.x);
        surface.setCurrentY(mark.place.y);
        surface.printLine(kMarkText);
    }
}

void printTexts(const PrintCopy& copy, PrintSurface& surface)
{
    for (const PrintedText& text : copy.texts) {
        surface.setCurrentY(text.place.y);
        surface.setFontSize(text.fontPoints);
        for (const QString& line : text.lines) {
            // Y is set only once per text, so its lines follow one below the other as printLine
            // advances; X is set again for every line.
            surface.setCurrentX(text.place.x);
            surface.printLine(line);
        }
    }
}

void printEntries(const PrintCopy& copy, PrintSurface& surface)
{
    // The texts change only the font size, so they keep this family and weight.
    surface.setFontName(kEntryFontFamily);
    surface.setFontSize(kMarkPoints);
    surface.setFontBold(false);
    printMarks(copy, surface);
    printTexts(copy, surface);
}

} // namespace

PrinterGeometry measurePrinter(PrintSurface& surface)
{
    openInPixels(surface);
    return {surface.twipsPerPixelX(), surface.twipsPerPixelY(), surface.printableWidth()};
}

void printPage(const PrintPage& page, PrintSurface& surface)
{
    for (const PrintCopy& copy : page.copies) {
        printPicture(copy, surface);
        printEntries(copy, surface);
    }
    surface.endDocument();
}

} // namespace formdesk
