#pragma once

#include "core/shell/main_window.h"
#include "support/fixed_clock.h"
#include "support/program_folder.h"
#include "support/recording_printers.h"
#include "support/scripted_choosers.h"
#include "support/scripted_messages.h"

#include <memory>

namespace formdesk::test {

// The real main window of one program, offscreen, on a temporary program
// folder, with scripted message boxes and file dialogs, printers that record
// what they are sent, and a fixed today (2026-12-12).
struct WindowFixture {
    explicit WindowFixture(const FormDefinition& form);

    // Constructs the window (not yet loaded); messages expected during load
    // must be scripted before.
    MainWindow& create();
    // Constructs, loads and shows the window at 900 x 700 pixels.
    MainWindow& start();

    const FormDefinition& form;
    TemporaryProgramFolder folder;
    ScriptedMessages messages;
    FixedClock clock{QDate(2026, 12, 12)};
    ScriptedChoosers files;
    RecordingPrinters printers;
    std::unique_ptr<MainWindow> window;
};

} // namespace formdesk::test
