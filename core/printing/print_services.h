#pragma once

namespace formdesk {

class Clock;
class FileChoosers;
class MessageBoxes;
class PrinterChoice;

// The seams a print command works through: its questions and messages, the
// file chooser of "Export as PDF...", the printers with the one the user
// chose, and today's date.
struct PrintServices {
    MessageBoxes& messages;
    FileChoosers& files;
    PrinterChoice& printers;
    const Clock& clock;
};

} // namespace formdesk
