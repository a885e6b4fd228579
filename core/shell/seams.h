#pragma once

#include "core/platform/clock.h"
#include "core/platform/file_choosers.h"
#include "core/platform/message_box.h"
#include "core/platform/program_folder.h"
#include "core/printing/print_jobs.h"

#include <QString>

namespace formdesk {

// What the windows take from the world, so that tests can stand in for it.
struct Seams {
    MessageBoxes& messages;
    const Clock& clock;
    ProgramFolder programFolder;  // the folder of the program file
    FileChoosers& files;          // drive and folder lists, file dialogs
    Printers* printers = nullptr; // nullptr: the system's printers
};

} // namespace formdesk
