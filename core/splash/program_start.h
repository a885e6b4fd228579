#pragma once

#include "core/definition/form_definition.h"

#include <QObject>

namespace formdesk {

class MainWindow;
class SplashWindow;

// Runs one program on its form definition: wires the real seams (message
// boxes, clock, the program folder of the executable) and starts the windows.
int runProgram(int argc, char** argv, const FormDefinition& form);

// The start behind the splash window. A form that starts with its main
// window loads it before the splash shows and shows it at the top left
// corner when the splash time is over. A form that starts through the set-up
// dialog loads the main window and the dialog only then; the dialog shows
// itself instead of the main window while no Form 8710-1 folder is stored.
class ProgramStart : public QObject {
    Q_OBJECT
public:
    ProgramStart(const FormDefinition& form, MainWindow& window, SplashWindow& splash);

    // Loads what comes first and shows the splash window.
    void begin();

private:
    void handOver();
    void showMainWindow();

    const FormDefinition& form_;
    MainWindow& window_;
    SplashWindow& splash_;
};

} // namespace formdesk
