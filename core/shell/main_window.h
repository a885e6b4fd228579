#pragma once

#include "core/shell/seams.h"

#include <QMainWindow>
#include <memory>

namespace formdesk {

class CertificateList;
class DetailsPanel;
class RecordCommands;
class CertificateNumberPanel;
class CertificatePicker;
class ConfigStore;
class EntryRules;
class FindForm;
class Menus;
class Navigation;
class PrintCommands;
class NewsBar;
class PositionTable;
class RecordWorkflow;
class Sheet;
class SetupLink;
class SheetArea;
class SheetLayout;
class StartupLoad;
struct FormDefinition;

// The working window `Form1`. It composes one object per part (the sheet and
// its layout and typing rules, the certificate picker, the record workflow,
// the configuration, the menus) and connects their events.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    MainWindow(const FormDefinition& form, Seams seams, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Load: finds the data folder, opens the forms database and the office
    // configuration, fills the certificate list and enters the new-form state.
    void load();

    // The window always stands maximized.
    void maximize();

    // The Exit command: asks when a new or edited form would be lost, then
    // unloads.
    void exitProgram();
    // Unload: the positions are saved as the sheet's layout decides, then the
    // program ends. Nothing happens while the set-up dialog is showing, where
    // the form asks for that.
    void unload();

    // Ends the program without the exit question, saving the positions of
    // the entry boxes or not, as the caller (the set-up dialog) decides.
    enum class Positions { Save, Discard };
    void endProgram(Positions positions);

    // Loads the set-up dialog as the program's start does; returns whether it
    // showed itself, in which case its Exit shows the main window.
    bool loadSetupDialog();

    // The set-up dialog, once it exists: Unload waits while it is showing.
    void setSetupDialog(QWidget* dialog) { setupDialog_ = dialog; }

    bool hasEnded() const { return ended_; }

signals:
    void programEnded();

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildClientArea();
    void buildParts();
    void buildDetailsPanel();
    void buildRecordCommands();
    void buildPrinting();
    void connectParts();
    void layOutSheet();
    bool confirmExit();
    bool setupDialogHoldsUnload() const;

    const FormDefinition& form_;
    Seams seams_;
    SheetArea* sheetArea_ = nullptr;
    NewsBar* news_ = nullptr; // what work behind the window finds
    ConfigStore* config_ = nullptr;
    Sheet* sheet_ = nullptr;
    CertificatePicker* picker_ = nullptr;
    CertificateList* list_ = nullptr;
    std::unique_ptr<PositionTable> positions_;
    SheetLayout* layout_ = nullptr;
    EntryRules* entryRules_ = nullptr;
    RecordWorkflow* workflow_ = nullptr;
    Navigation* navigation_ = nullptr;
    FindForm* find_ = nullptr;                      // stored forms by name, number or date
    CertificateNumberPanel* numberPanel_ = nullptr; // forms searched by number
    DetailsPanel* details_ = nullptr;
    RecordCommands* commands_ = nullptr;
    std::unique_ptr<PrintCommands> printing_;
    std::unique_ptr<Menus> menus_;
    SetupLink* setup_ = nullptr;
    std::unique_ptr<StartupLoad> startup_;
    QWidget* setupDialog_ = nullptr;
    bool ended_ = false;
};

} // namespace formdesk
