/*
 * Pins the font substitutions, then shows one maximized window titled with the form's caption and
 * returns the event loop's exit code.
 */
#include "core/app/start.h"

#include "core/platform/fonts.h"

#include <QApplication>
#include <QMainWindow>

namespace formdesk {

int runProgram(int argc, char** argv, const FormDefinition& form)
{
    QApplication app(argc, argv);
    pinFontSubstitutions();
    QMainWindow window;
    window.setWindowTitle(form.caption);
    window.showMaximized();
    return app.exec();
}

} // namespace formdesk
