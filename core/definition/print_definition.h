#pragma once

#include <QString>
#include <optional>

namespace formdesk {

// A question the print command asks with the buttons OK and Cancel; Cancel
// ends the command.
struct PrintQuestion {
    QString text;
    QString title;
};

// How a form prints, beyond its pictures, boxes and check boxes.
struct PrintDef {
    // Boxes taller than this box print the lines they show, one by one; the
    // others print their whole text on one line.
    int singleLineBox = 1;
    // Asked before anything prints (the paper to load).
    std::optional<PrintQuestion> beforeFront;
    // Asked after the front has printed and before the back side starts.
    std::optional<PrintQuestion> beforeBack;
};

} // namespace formdesk
