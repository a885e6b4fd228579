#pragma once

#include "core/db/whole_file_check.h"
#include "core/import/list_reader.h"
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
    // Constructs, loads and shows the window at 900 x 700 pixels, and waits
    // until the certificate list is read.
    MainWindow& start();
    // The same, but leaves the list as it is, maybe still being read; the
    // check of the forms file behind the window has ended.
    MainWindow& startWhileTheListIsRead();
    // The same, but leaves that check as it is too.
    MainWindow& startWhileTheFileIsChecked();

    // When set, the certificate list's sources are opened through it (on the
    // reading thread), so that a test can hold a read up.
    SourceOpener listSources;
    // When set, the forms file is checked whole through it (on the checking
    // thread), so that a test can hold the check up.
    WholeFileCheck::Checker wholeFileChecks;

    const FormDefinition& form;
    TemporaryProgramFolder folder;
    ScriptedMessages messages;
    FixedClock clock{QDate(2026, 12, 12)};
    ScriptedChoosers files;
    RecordingPrinters printers;
    std::unique_ptr<MainWindow> window;
};

} // namespace formdesk::test
