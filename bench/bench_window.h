#pragma once

// The seams of a window the benchmarks start, and the start itself.
#include "core/definition/form_definition.h"
#include "core/platform/clock.h"
#include "core/platform/file_choosers.h"
#include "core/platform/program_folder.h"
#include "core/shell/main_window.h"
#include "forms/forms.h"
#include "support/first_button_answers.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QWindow>

#include <memory>
#include <optional>

namespace formdesk::bench {

// The save dialog names the file the run writes.
class SaveTo final : public FileChoosers {
public:
    void setFile(const QString& file) { file_ = file; }
    QStringList drives() const override { return {QDir::rootPath()}; }
    QStringList subfolders(const QString&) const override { return {}; }
    std::optional<QString> chooseFolder(const QString&, const QString&) override { return {}; }
    std::optional<QString> chooseFile(const QString&, const QString&, const QString&) override
    {
        return {};
    }
    std::optional<QString> chooseSaveFile(const QString&, const QString&, const QString&,
                                          const QString&) override
    {
        return file_;
    }

private:
    QString file_;
};

inline void processEvents()
{
    QApplication::processEvents();
}

struct Services {
    test::FirstButtonAnswers answers{test::FirstButtonAnswers::Telling::OnStandardError};
    SystemClock clock;
    SaveTo files;
};

inline std::unique_ptr<MainWindow> makeWindow(const FormDefinition& form, const QString& folder,
                                              Services& services)
{
    return std::make_unique<MainWindow>(
        form, Seams{services.answers, services.clock, ProgramFolder(folder), services.files});
}

// As the program starts (the splash left out): load; a program that starts
// through its set-up dialog loads the dialog then (it shows itself only when
// a setting is missing); maximize, show, and every event handled until the
// window is on the screen with its boxes placed.
inline void startUp(MainWindow& window, const FormDefinition& form = form8060_4())
{
    window.load();
    if (form.start == StartVariant::ThroughSetupDialog && !window.hasEnded()) {
        window.loadSetupDialog();
        window.setEnabled(true);
    }
    window.maximize();
    window.show();
    QElapsedTimer waited;
    waited.start();
    while ((!window.windowHandle() || !window.windowHandle()->isExposed()) &&
           waited.elapsed() < 5000)
        processEvents();
    processEvents();
}

} // namespace formdesk::bench
