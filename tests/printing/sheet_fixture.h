#pragma once

#include "core/definition/form_definition.h"
#include "core/platform/units.h"
#include "core/printing/print_layout.h"
#include "core/printing/sheet_snapshot.h"

#include <QColor>
#include <QImage>
#include <map>
#include <ostream>
#include <stdexcept>

namespace formdesk {

inline void PrintTo(const SinglePoint& p, std::ostream* out)
{
    *out << '(' << p.x << ", " << p.y << ')';
}

} // namespace formdesk

namespace formdesk::test {

// The sheet as the layout pass first places it: every box and check box at
// its delivered position, with its built-in height and its own font, on a
// face of the front picture's size in one colour.
inline SheetSnapshot sheetAtFirstPositions(const FormDefinition& form,
                                           const std::map<int, QString>& texts = {},
                                           QColor faceColour = Qt::white)
{
    SheetSnapshot sheet;
    sheet.pictureTwips = form.front.size * kTwipsPerPixel;
    sheet.face = QImage(40, 30, QImage::Format_RGB32);
    sheet.face.fill(faceColour);
    for (const EntryBoxDef& b : form.boxes) {
        BoxSnapshot box;
        box.index = b.index;
        box.place = form.firstPositions.at(static_cast<size_t>(b.index));
        box.height = b.builtIn.height();
        box.fontPoints = b.fontPoints > 0 ? b.fontPoints : form.windowFontPoints;
        if (const auto text = texts.find(b.index); text != texts.end())
            box.text = text->second;
        sheet.boxes.push_back(box);
    }
    for (const CheckBoxDef& c : form.checkBoxes)
        sheet.checkBoxes.push_back({false, form.firstPositions.at(static_cast<size_t>(c.entry))});
    return sheet;
}

inline BoxSnapshot& boxOf(SheetSnapshot& sheet, int index)
{
    for (BoxSnapshot& b : sheet.boxes)
        if (b.index == index)
            return b;
    throw std::out_of_range("no such box");
}

// What a US Letter printer with the whole sheet printable tells at a resolution.
inline PrinterGeometry letterPrinter(int dotsPerInch)
{
    const double twipsPerPixel = 1440.0 / dotsPerInch;
    return {twipsPerPixel, twipsPerPixel, 8.5 * dotsPerInch};
}

inline const PrintedText* textOf(const PrintCopy& copy, int box)
{
    for (const PrintedText& t : copy.texts)
        if (t.box == box)
            return &t;
    return nullptr;
}

} // namespace formdesk::test
