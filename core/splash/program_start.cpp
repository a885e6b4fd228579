#include "core/splash/program_start.h"

#include "core/platform/clock.h"
#include "core/platform/fonts.h"
#include "core/platform/message_box.h"
#include "core/platform/program_folder_choice.h"
#include "core/shell/main_window.h"
#include "core/splash/program_application.h"
#include "core/splash/splash_window.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QIcon>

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

namespace {

// The program folder named on the command line, made absolute; empty when
// none is named. --help, --version and unknown options end the program here.
QString programFolderOption(const QCoreApplication& app)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Fills, stores and prints the form of a pilot examiner's office."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption folder(
        QStringLiteral("program-folder"),
        QStringLiteral("Use <folder> as the program folder (set-up, box places, and the data "
                       "files until the set-up names a data folder)."),
        QStringLiteral("folder"));
    parser.addOption(folder);
    parser.process(app);
    if (!parser.isSet(folder))
        return {};
    return QDir::current().absoluteFilePath(parser.value(folder));
}

} // namespace

int runProgram(int argc, char** argv, const FormDefinition& form)
{
    ProgramApplication app(argc, argv);
    QApplication::setApplicationName(form.programName);
    QApplication::setApplicationVersion(QStringLiteral(FORMDESK_VERSION));
    // The desktop entry and the icon of the installed program have this name.
    const QString desktopId = QStringLiteral(FORMDESK_APP_ID_PREFIX ".") + form.programName;
    QGuiApplication::setDesktopFileName(desktopId);
    QApplication::setWindowIcon(QIcon::fromTheme(desktopId));
    // The program ends by its Exit commands, not when its first window closes.
    QApplication::setQuitOnLastWindowClosed(false);
    pinFontSubstitutions();
    SystemClock clock;
    QtMessageBoxes messages;
    app.tellEscapedFailuresIn(messages);
    QtFileChoosers files;
    const ProgramFolderChoice choice = chooseProgramFolder(
        surroundingsOf(QCoreApplication::applicationDirPath(), programFolderOption(app)));
    if (const QString problem = prepareProgramFolder(choice, datafile::delivered);
        !problem.isEmpty()) {
        messages.ask(problem, form.programName, Buttons::Ok, Icon::Critical);
        return 1;
    }
    const ProgramFolder folder(choice.folder);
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
