#pragma once

namespace formdesk {

class Clock;
class FileChoosers;
class MessageBoxes;
class Printers;

// The seams a print command works through: its questions and messages, the
// file chooser of "Export as PDF...", the printers and today's date.
struct PrintServices {
    MessageBoxes& messages;
    FileChoosers& files;
    Printers& printers;
    const Clock& clock;
};

} // namespace formdesk
