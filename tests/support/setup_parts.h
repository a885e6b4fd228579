#pragma once

#include "core/setup/folder_list.h"
#include "core/setup/setup_dialog.h"
#include "core/shell/main_window.h"
#include "core/shell/setup_link.h"
#include "support/window_parts.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTest>
#include <functional>

namespace formdesk::test {

// Waits, handling events, until `done` holds or ten seconds have passed.
inline bool waitUntil(const std::function<bool()>& done)
{
    for (int waited = 0; waited < 10000 && !done(); waited += 5)
        QTest::qWait(5);
    return done();
}

// The set-up dialog of the window, once it is loaded; nullptr before.
inline SetupDialog* setupDialogOf(const MainWindow& w)
{
    return partOf<SetupLink>(w, "SetupLink").dialog();
}

// Opens the dialog with the Setup command and waits for its folder list.
inline SetupDialog& openSetup(MainWindow& w)
{
    actionOf(w, "Setup")->trigger();
    SetupDialog* dialog = setupDialogOf(w);
    if (!dialog)
        throw std::runtime_error("the Setup command loaded no dialog");
    EXPECT_TRUE(waitUntil([dialog] { return !dialog->folderList().isListing(); }));
    return *dialog;
}

inline QLineEdit* boxOf(const SetupDialog& d, const char* name)
{
    return &partOf<QLineEdit>(d, name);
}
inline QCheckBox* checkOf(const SetupDialog& d, const char* name)
{
    return &partOf<QCheckBox>(d, name);
}
inline void exitSetup(const SetupDialog& d)
{
    partOf<QAction>(d, "ExitSetup").trigger();
}

} // namespace formdesk::test
