#pragma once

#include "core/setup/setup_host.h"
#include "core/sheet/sheet_offsets.h"

#include <QObject>
#include <memory>

namespace formdesk {

class ConfigStore;
class MainWindow;
class RecordWorkflow;
class SetupDialog;
class Sheet;
class SheetLayout;
class PositionTable;
struct FormDefinition;
struct Seams;

// The parts of the main window that the set-up dialog works on.
struct SetupParts {
    ConfigStore& config;
    Sheet& sheet;
    SheetLayout& layout;
    PositionTable& positions;
    RecordWorkflow& workflow;
};

// Ties the set-up dialog to the main window: loads it (once, where the form's
// dialog stays loaded; at every opening otherwise), opens it from the Setup
// command, and does for it what it asks of the window and the sheet.
class SetupLink : public QObject, public SetupHost {
    Q_OBJECT
public:
    SetupLink(const FormDefinition& form, MainWindow& window, SetupParts parts, Seams& seams);
    ~SetupLink() override;

    // Loads the dialog at the program's start; returns whether it showed
    // itself (no Form 8710-1 folder is stored).
    bool loadAtStart();
    // The Setup command.
    void open();

    SetupDialog* dialog() const { return dialog_.get(); }

    bool adjustmentMode() const override;
    void setAdjustmentMode(bool on) override;
    void showAdjustmentLabels(bool shown) override;
    int checkBoxTop() const override { return offsets_.checkBoxTop(); }
    int checkBoxLeft(int which) const override { return offsets_.checkBoxLeft(which); }
    int rightMargin() const override { return offsets_.rightMargin(); }
    int capsFlag() const override { return offsets_.capsFlag(); }
    void setCheckBoxTop(int twips) override { offsets_.setCheckBoxTop(twips); }
    void setCheckBoxLefts(int first, int second) override
    {
        offsets_.setCheckBoxLefts(first, second);
    }
    void setRightMargin(int twips) override { offsets_.setRightMargin(twips); }
    void setCapsFlag(int flag) override { offsets_.setCapsFlag(flag); }
    void enableMainWindow(bool enabled) override;
    void returnToMainWindow() override;
    bool formWouldBeLost() const override;
    void endProgram() override;
    void quitProgram() override;

private:
    SetupDialog& load();
    void unload();
    void keepAboveMainWindow();

    const FormDefinition& form_;
    MainWindow& window_;
    SetupParts parts_;
    Seams& seams_;
    SheetOffsets offsets_;
    std::unique_ptr<SetupDialog> dialog_;
};

} // namespace formdesk
