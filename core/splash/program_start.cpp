#include "core/splash/program_start.h"

#include "core/platform/clock.h"
#include "core/platform/fonts.h"
#include "core/platform/message_box.h"
#include "core/shell/main_window.h"
#include "core/splash/splash_window.h"

#include <QApplication>

namespace formdesk {

ProgramStart::ProgramStart(const FormDefinition& form, MainWindow& window, SplashWindow& splash)
    : form_(form), window_(window), splash_(splash)
{
    connect(&splash_, &SplashWindow::finished, this, &ProgramStart::handOver);
}

void ProgramStart::begin()
{
    if (form_.start == StartVariant::MainWindowFirst) {
        window_.load();
        // The user chose to quit rather than start without the data folder.
        if (window_.hasEnded())
            return;
    }
    splash_.showMaximizedActive();
}

void ProgramStart::handOver()
{
    if (form_.start == StartVariant::MainWindowFirst) {
        window_.move(0, 0);
        showMainWindow();
        return;
    }
    window_.load();
    // The dialog showed itself: its Exit shows the main window. The user may
    // have chosen to quit in either.
    if (window_.hasEnded() || window_.loadSetupDialog() || window_.hasEnded())
        return;
    window_.setEnabled(true);
    showMainWindow();
}

void ProgramStart::showMainWindow()
{
    window_.maximize();
    window_.show();
    window_.raise();
    window_.activateWindow();
}

int runProgram(int argc, char** argv, const FormDefinition& form)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(form.programName);
    // The program ends by its Exit commands, not when its first window closes.
    QApplication::setQuitOnLastWindowClosed(false);
    pinFontSubstitutions();
    SystemClock clock;
    QtMessageBoxes messages;
    QtFileChoosers files;
    const ProgramFolder folder(QCoreApplication::applicationDirPath());
    MainWindow window(form, Seams{messages, clock, folder, files});
    messages.setParent(&window);
    files.setParent(&window);
    QObject::connect(&window, &MainWindow::programEnded, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    SplashWindow splash(form, folder.path());
    ProgramStart start(form, window, splash);
    start.begin();
    return app.exec();
}

} // namespace formdesk
