#pragma once

#include <QString>
#include <array>
#include <cstddef>

class QAction;
class QMenuBar;

namespace formdesk {

struct MenuDef;

// The commands of the main window's menu bar.
enum class MenuCommand {
    NewForm,
    SaveForm,
    DeleteForm,
    ExportPdf,
    PrintPreview,
    ChoosePrinter,
    CheckForm,
    CheckBeforePrinting,
    BackUpOffice,
    ExitProgram,
    PrintForm,
    PrintSummary,
    LastForm,
    PreviousForm,
    NextForm,
    FirstForm,
    SearchByCertificate,
    FindForm,
    Setup,
};

// The main window's menu bar, built as the form's menu definition has it.
// Each command is a QAction with the objectName tests and screen readers
// find it by (`New`, `Save`, `DeleteForm`, `ExportPdf`, `PrintPreview`,
// `ChoosePrinter`, `CheckForm`,
// `CheckBeforePrinting`, `BackUpOffice`, `ExitProg`,
// `PrintForm`, `PrintSummary`, `LastForm`, `PreviousForm`, `NextForm`,
// `FirstForm`, `SSN`, `FindForm`, `Setup`, in the order above). Each menu and item has
// a mnemonic, and the common commands the desktop's usual keys.
class Menus {
public:
    // `backsUpOffice`: the File menu holds "Back Up Office..." (the program
    // that keeps the office's settings).
    Menus(const MenuDef& menu, QMenuBar* bar, bool backsUpOffice);

    // The command's action, or nullptr when this form has no such command.
    QAction* action(MenuCommand command) const
    {
        return actions_[static_cast<std::size_t>(command)];
    }

    // A caption padded with blanks to a length on screen.
    static QString padded(const QString& caption, int length);

private:
    void giveKeys();

    std::array<QAction*, static_cast<std::size_t>(MenuCommand::Setup) + 1> actions_{};
};

} // namespace formdesk
