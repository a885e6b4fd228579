#pragma once

#include "core/setup/office_record.h"

#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <memory>

class QCheckBox;
class QCloseEvent;
class QLabel;
class QLineEdit;

namespace formdesk {

class ConfigStore;
class DriveList;
class FileChoosers;
class FolderList;
class FolderLister;
class LoadSteps;
class MessageBoxes;
class SetupHost;
struct FormDefinition;
struct SetupValues;

// The set-up dialog `Form2`: the office's name and telephone number, the
// data folder, the Form 8710-1 link and its folder, position adjustment and,
// on a form with set-up offsets, the places of the check boxes, the right
// margin and the CAPS flag. Its menu command Exit (`ExitSetup`) stores the values and
// is the only way out.
class SetupDialog : public QMainWindow {
    Q_OBJECT
public:
    SetupDialog(const FormDefinition& form, ConfigStore& config, SetupHost& host,
                MessageBoxes& messages, const FileChoosers& files);
    ~SetupDialog() override;

    // Load: opens the dialog's connection, fills the boxes and the folder
    // lists. A form that starts through the dialog shows it when no Form
    // 8710-1 folder is stored. Without its data folder the user may quit: the
    // program ends and the dialog stays hidden.
    void load();
    // Open: the main window takes no input, the dialog shows and activates.
    void open();
    // Exit: stores the values as each form does.
    void exitSetup();

    // The Form 8710-1 folder lists, for a look at their state.
    FolderList& folderList() const { return *folders_; }
    DriveList& driveList() const { return *drives_; }

signals:
    // The disapproval form's dialog is done with and may be deleted.
    void unloaded();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void buildOffsetControls(QWidget* client);
    void connectControls();
    void activate();

    bool openConnection();
    void fillBoxes();
    void fillOffsets();
    void showFolders();
    void enableForm8710Controls(bool on, bool clearExaminer);
    void tellLoadProblems();

    void offsetTopChanged();
    void offsetLeftsChanged();

    SetupValues valuesOfBoxes() const;

    const FormDefinition& form_;
    ConfigStore& config_;
    SetupHost& host_;
    MessageBoxes& messages_;
    OfficeRecord office_;
    FolderLister* lister_ = nullptr;

    QLineEdit* name_ = nullptr;     // Text1
    QLineEdit* phone_ = nullptr;    // Text2
    QLineEdit* dataPath_ = nullptr; // Text4
    QCheckBox* link_ = nullptr;     // Check3D1
    QLabel* folderLabel_ = nullptr;
    DriveList* drives_ = nullptr;      // Drive1
    FolderList* folders_ = nullptr;    // Dir1
    QCheckBox* examiner_ = nullptr;    // Check3D2
    QCheckBox* adjustments_ = nullptr; // Check1
    QLineEdit* top_ = nullptr;         // Text5(0)
    QLineEdit* lefts_[3] = {};         // Text6(0) to Text6(2)
    QCheckBox* capitals_ = nullptr;    // Check2

    bool ready_ = false;               // the first activation has filled the boxes
    bool filling_ = false;             // the program, not the user, fills the offsets
    QString dataFolderInEffect_;       // the one the program opened at its start
    std::unique_ptr<LoadSteps> steps_; // the last load's, which knows the files it told
};

} // namespace formdesk
