#pragma once

#include "core/setup/config_store.h"
#include "core/shell/record_store.h"
#include "core/shell/seams.h"

#include <QMainWindow>
#include <memory>

namespace formdesk {

class CertificatePicker;
class EntryRules;
class Menus;
class PositionTable;
class Sheet;
class SheetLayout;
struct FormDefinition;

// The working window `Form1`: the sheet with its boxes, the certificate
// picker, the menus, and the open databases of the record workflow. It
// composes one object per part and wires their events.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    MainWindow(const FormDefinition& form, Seams seams, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Load: finds the data folder, opens the forms database and the office
    // configuration, fills the certificate list and enters the new-form state.
    void load();

    const FormDefinition& form() const { return form_; }
    ConfigStore& config() { return config_; }
    RecordStore& store() { return store_; }
    Sheet& sheet() { return *sheet_; }
    SheetLayout& sheetLayout() { return *layout_; }
    PositionTable& positions() { return *positions_; }
    CertificatePicker& picker() { return *picker_; }
    Menus& menus() { return *menus_; }

    // A new form not yet stored; a key typed since the last save (1 or 0).
    qint16 newFormFlag() const { return newFormFlag_; }
    qint16 editedFlag() const { return editedFlag_; }
    void setNewFormFlag(qint16 value) { newFormFlag_ = value; }
    void setEditedFlag(qint16 value) { editedFlag_ = value; }

    // The window always stands maximized.
    void maximize();

    // Shows the current record of the forms record set in the boxes.
    void showRecord();

    // The Exit command: asks when a new or edited form would be lost.
    void exitProgram();
    // Unload: ends the program (the windows close, the databases are released).
    void unload();
    bool hasEnded() const { return ended_; }

signals:
    void programEnded();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildWindow();
    void wireMenus();
    void openDatabases(class LoadSteps& steps);
    void tellProblems(const QStringList& problems);
    bool confirmExit();
    void end();

    const FormDefinition& form_;
    Seams seams_;
    ConfigStore config_;
    RecordStore store_;
    std::unique_ptr<Database> officeDatabase_;  // when it is not the forms database
    std::unique_ptr<Database> dataFolderSetup_; // forms that share the office configuration
    Sheet* sheet_ = nullptr;
    CertificatePicker* picker_ = nullptr;
    std::unique_ptr<PositionTable> positions_;
    SheetLayout* layout_ = nullptr;
    EntryRules* entryRules_ = nullptr;
    std::unique_ptr<Menus> menus_;
    qint16 newFormFlag_ = 0;
    qint16 editedFlag_ = 0;
    bool ended_ = false;
};

} // namespace formdesk
