#pragma once

#include "core/platform/clock.h"
#include "core/platform/message_box.h"

#include <QString>

namespace formdesk {

// What the windows take from the world, so that tests can stand in for it.
struct Seams {
    MessageBoxes& messages;
    const Clock& clock;
    QString programFolder; // the folder of the program file, without a trailing "/"
};

} // namespace formdesk
