/*
 * Copies what printing needs from a live sheet into a SheetSnapshot. For each entry box it takes
 * the index, text, place, height, type size and shown lines; for each check box, its state and
 * place.
 */
#include "core/printing/sheet_capture.h"

#include "core/printing/print_layout.h"
#include "core/sheet/entry_box.h"
#include "core/sheet/sheet.h"

#include <QCheckBox>
#include <algorithm>

namespace formdesk {

namespace {

BoxSnapshot boxSnapshot(const EntryBox& box)
{
    BoxSnapshot shot;
    shot.index = box.index();
    shot.text = box.text();
    shot.place = {box.left(), box.top()};
    shot.height = box.height();
    shot.fontPoints = box.widget()->font().pointSizeF();
    // At most kMaxPrintedLines lines are taken, each cut to kMaxPrintedLineLength characters, so
    // the snapshot holds no more than a page prints.
    const int lines = std::min(box.lineCount(), kMaxPrintedLines);
    for (int line = 0; line < lines; ++line)
        shot.shownLines.append(box.textLine(line, kMaxPrintedLineLength));
    return shot;
}

} // namespace

SheetSnapshot captureSheet(const Sheet& sheet, const QImage& face)
{
    SheetSnapshot shot;
    shot.pictureTwips = {sheet.widthTwips(), sheet.heightTwips()};
    shot.face = face;
    for (const EntryBox* box : sheet.boxes())
        shot.boxes.push_back(boxSnapshot(*box));
    for (int which = 0; which < sheet.checkBoxCount(); ++which)
        shot.checkBoxes.push_back({sheet.checkBox(which)->isChecked(), sheet.checkBoxPlace(which)});
    return shot;
}

} // namespace formdesk
