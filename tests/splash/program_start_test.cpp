/*
 * Checks the start of a program: the splash window's look and timer, and what ProgramStart shows
 * once the splash finishes. StartRun pairs one SplashWindow with one ProgramStart on a
 * WindowFixture. begin() shows the splash, and finish() on the splash hands over either to the
 * main window or to the set-up dialog. The certificate test runs two starts on one fixture, so the
 * folder stored by the first run's set-up Exit is what the second start reads.
 */
#include "core/platform/units.h"
#include "core/splash/program_start.h"
#include "core/splash/splash_window.h"
#include "forms/forms.h"
#include "support/setup_parts.h"
#include "support/window_fixture.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QTimer>
#include <gtest/gtest.h>

namespace formdesk::test {
namespace {

// The splash and the start of one program run on the fixture's window.
struct StartRun {
    explicit StartRun(WindowFixture& f)
        : splash(f.form, f.folder.path()), start(f.form, f.create(), splash)
    {
    }
    // Must stay declared before start: members are built in declaration order, and start is handed
    // this splash in the constructor.
    SplashWindow splash;
    ProgramStart start;
};

TEST(SplashWindow, ShowsThePictureOnLightGreyWithTheHourglass)
{
    const FormDefinition& form = form8060_4();
    WindowFixture f(form);
    SplashWindow splash(form, f.folder.path());
    splash.showMaximizedActive();
    EXPECT_EQ(splash.objectName(), "Form3");
    EXPECT_EQ(splash.windowTitle(), "Ostrevel");
    EXPECT_TRUE(splash.windowState() & Qt::WindowMaximized);
    EXPECT_EQ(splash.palette().color(QPalette::Window), QColor(192, 192, 192));
    EXPECT_EQ(splash.cursor().shape(), Qt::WaitCursor);
    const auto& panel = partOf<QFrame>(splash, "Panel3D1");
    // The expected geometry is given in twips and converted, so it follows the screen's conversion
    // rather than fixed pixel numbers.
    EXPECT_EQ(panel.geometry(), QRect(twipsToPixels(1170), twipsToPixels(840), twipsToPixels(8340),
                                      twipsToPixels(5940)));
    const auto& picture = partOf<QLabel>(panel, "Picture1");
    EXPECT_EQ(picture.pos(), QPoint(twipsToPixels(120), twipsToPixels(105)));
    // The pixmap keeps its own pixel size; only positions are converted from twips.
    EXPECT_EQ(picture.pixmap().size(), QSize(549, 379));
}

TEST(SplashWindow, TheFourSecondsStartWhenTheWindowIsActivated)
{
    WindowFixture f(form8060_5());
    SplashWindow splash(f.form, f.folder.path());
    const auto& timer = partOf<QTimer>(splash, "Timer1");
    EXPECT_EQ(timer.interval(), 4000);
    EXPECT_FALSE(timer.isActive());
    // Sending WindowActivate directly starts the timer without a window manager showing the
    // window.
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(&splash, &activate);
    EXPECT_TRUE(timer.isActive());
}

TEST(ProgramStart, DisapprovalLoadsItsMainWindowFirstAndShowsItAfterTheSplash)
{
    WindowFixture f(form8060_5());
    StartRun run(f);
    run.start.begin();
    EXPECT_TRUE(run.splash.isVisible());
    EXPECT_FALSE(f.window->isVisible());
    // The flag is already set before the splash finishes, which shows that this program loads its
    // main window during begin().
    EXPECT_TRUE(workflowOf(*f.window).newFormFlag()); // loaded
    run.splash.finish();
    EXPECT_FALSE(run.splash.isVisible());
    EXPECT_TRUE(f.window->isVisible());
    EXPECT_EQ(setupDialogOf(*f.window), nullptr);
}

// A first run has no Form 8710-1 folder stored: the set-up dialog comes
// instead of the main window, and its Exit stores one; the next start shows
// the main window.
TEST(ProgramStart, CertificateFirstRunShowsTheSetupDialogAndTheNextStartTheMainWindow)
{
    WindowFixture f(form8060_4());
    {
        StartRun run(f);
        run.start.begin();
        // This is unlike the other program: with no stored folder, nothing is loaded until the
        // splash finishes.
        EXPECT_FALSE(workflowOf(*f.window).newFormFlag()); // not loaded yet
        run.splash.finish();
        EXPECT_TRUE(workflowOf(*f.window).newFormFlag());
        SetupDialog* dialog = setupDialogOf(*f.window);
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_FALSE(f.window->isVisible());
        // The set-up dialog's folder list is still listing when the dialog appears, so the test
        // waits for it to finish before typing.
        ASSERT_TRUE(waitUntil([dialog] { return !dialog->folderList().isListing(); }));
        boxOf(*dialog, "Text2")->setText("(555) 123-4567");
        // The restart message must be scripted before exitSetup raises it, because
        // ScriptedMessages checks each message against its script in order.
        f.messages.expect({"The program needs to close to use changes.",
                           "Restart program in normal way.", Buttons::Ok, Icon::Critical});
        exitSetup(*dialog);
        EXPECT_TRUE(f.window->hasEnded());
    }
    // The first run's objects are gone by now, and the set-up file must hold the fixture's data
    // folder.
    EXPECT_EQ(f.folder.scalar("SETUPTAC.MDB", "SELECT Path8710 FROM Setup").toString(),
              f.folder.asDataFolder());
    // A second start on the same fixture reads the stored folder. The main window shows, enabled,
    // and the set-up dialog exists but stays hidden.
    StartRun second(f);
    second.start.begin();
    second.splash.finish();
    EXPECT_TRUE(f.window->isVisible());
    EXPECT_TRUE(f.window->isEnabled());
    ASSERT_NE(setupDialogOf(*f.window), nullptr);
    EXPECT_FALSE(setupDialogOf(*f.window)->isVisible());
}

} // namespace
} // namespace formdesk::test
