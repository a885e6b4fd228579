#pragma once

#include "core/printing/sheet_snapshot.h"

#include <QImage>
#include <QRect>
#include <QStringList>
#include <vector>

namespace formdesk {

struct FormDefinition;

// A sheet carries two copies of the form, one directly below the other. Each
// copy is the form's picture stretched to 8000 x 5900 twips with the typed
// entries over it, every entry in proportion to its place on the sheet.

inline constexpr int kCopyWidthTwips = 8000;
inline constexpr int kCopyHeightTwips = 5900;
// Printer pixels, not twips: the margin in inches shrinks as the resolution grows.
inline constexpr int kCopyTopPixels = 300;
// A check mark stands this many printer pixels above its check box's top.
inline constexpr int kMarkRisePixels = 20;
inline const QString kMarkText = QStringLiteral("X");
inline const QString kEntryFontFamily = QStringLiteral("Arial");
inline constexpr double kMarkPoints = 12;
// Entries print this much smaller than their boxes show them.
inline constexpr double kEntryShrinkPoints = 2;
// A multi-line box prints at most this many of its lines, each cut to this length.
inline constexpr int kMaxPrintedLines = 5;
inline constexpr int kMaxPrintedLineLength = 80;

// What the printer tells of its page once the page is open.
struct PrinterGeometry {
    double twipsPerPixelX = 0;
    double twipsPerPixelY = 0;
    double printableWidthPixels = 0;
};

// A place in printer pixels as the printer is given it: in single precision.
struct SinglePoint {
    float x = 0;
    float y = 0;
    friend bool operator==(const SinglePoint&, const SinglePoint&) = default;
};

// One entry box's text on a copy. Its lines print one below the other from
// `place` down, each ending its line.
struct PrintedText {
    int box = 0;
    SinglePoint place;
    double fontPoints = 0;
    QStringList lines;
};

// The mark of a checked check box, in kMarkPoints type.
struct PrintedMark {
    int checkBox = 0; // index into the definition's check boxes
    SinglePoint place;
};

// One copy: its rectangle in printer pixels from the top left corner of the
// printable area, the picture stretched into it, and what prints over it.
struct PrintCopy {
    QRect copyRect;
    QImage picture;
    std::vector<PrintedMark> marks;
    std::vector<PrintedText> texts;
};

// One sheet, sent to the printer as a document of its own.
struct PrintPage {
    std::vector<PrintCopy> copies;
};

// The copy whose top edge lies `offset` printer pixels below the first copy's:
// centred in the printable width, kCopyTopPixels + offset from the top.
QRect copyRect(const PrinterGeometry& printer, int offset);

// The front: two copies of the sheet's face, each with its check marks and
// every entry box that is not empty.
PrintPage layOutFrontPage(const FormDefinition& form, const SheetSnapshot& sheet,
                          const PrinterGeometry& printer);

// The back side: two copies of the picture and nothing else.
PrintPage layOutBackPage(const QImage& back, const PrinterGeometry& printer);

} // namespace formdesk
