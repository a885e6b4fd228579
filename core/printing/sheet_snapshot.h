#pragma once

#include <QImage>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>
#include <vector>

namespace formdesk {

// One entry box as the sheet shows it when printing starts. Places and sizes
// are twips on the sheet.
struct BoxSnapshot {
    int index = 0;
    QString text;
    QPoint place; // left, top
    int height = 0;
    double fontPoints = 0; // the size the box shows its text in
    // The lines a multi-line box shows, wrapped at its width and broken where
    // the user broke them; an empty box shows one empty line.
    QStringList shownLines;
};

// One check box: whether it is checked and its place (left, top) in twips.
struct CheckBoxSnapshot {
    bool checked = false;
    QPoint place;
};

// What printing needs of the sheet, taken from it when printing starts
// (captureSheet), so that the layout of a printed page never sees a widget.
struct SheetSnapshot {
    QSize pictureTwips; // the sheet's picture: the size the places refer to
    QImage face;        // the form face the copies print
    std::vector<BoxSnapshot> boxes;
    std::vector<CheckBoxSnapshot> checkBoxes; // in the order of the definition's
};

} // namespace formdesk
