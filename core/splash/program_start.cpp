#include "core/splash/program_start.h"

#include "core/platform/clock.h"
#include "core/platform/fonts.h"
#include "core/platform/message_box.h"
#include "core/shell/main_window.h"

#include <QApplication>

namespace formdesk {

int runProgram(int argc, char** argv, const FormDefinition& form)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(form.programName);
    pinFontSubstitutions();
    SystemClock clock;
    QtMessageBoxes messages;
    QtFileChoosers files;
    MainWindow window(
        form, Seams{messages, clock, ProgramFolder(QCoreApplication::applicationDirPath()), files});
    messages.setParent(&window);
    files.setParent(&window);
    QObject::connect(&window, &MainWindow::programEnded, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    window.load();
    window.maximize();
    window.show();
    return app.exec();
}

} // namespace formdesk
