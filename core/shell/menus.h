#pragma once

#include <QHash>
#include <QString>

class QAction;
class QMenuBar;

namespace formdesk {

struct MenuDef;

// The main window's menu bar. Each command is a QAction named after it
// (`New`, `Save`, `DeleteForm`, `ExportPdf`, `CheckForm`, `CheckBeforePrinting`,
// `ExitProg`, `PrintForm`, `PrintSummary`, `LastForm`, `PreviousForm`, `NextForm`,
// `FirstForm`, `SSN`, `Setup`).
class Menus {
public:
    Menus(const MenuDef& menu, QMenuBar* bar);

    // The command's action, or nullptr when this form has no such command.
    QAction* action(const QString& name) const { return actions_.value(name, nullptr); }

    // A caption padded with blanks to a length.
    static QString padded(const QString& caption, int length);

private:
    QAction* add(QMenuBar* bar, const QString& name, const QString& caption);
    QHash<QString, QAction*> actions_;
};

} // namespace formdesk
