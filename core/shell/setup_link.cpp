#include "core/shell/setup_link.h"

#include "core/definition/form_definition.h"
#include "core/setup/setup_dialog.h"
#include "core/sheet/entry_box.h"
#include "core/sheet/sheet.h"
#include "core/sheet/sheet_layout.h"
#include "core/shell/main_window.h"
#include "core/shell/record_workflow.h"
#include "core/shell/seams.h"

#include <QWindow>

namespace formdesk {

SetupLink::SetupLink(const FormDefinition& form, MainWindow& window, SetupParts parts, Seams& seams)
    : QObject(&window), form_(form), window_(window), parts_(parts), seams_(seams),
      offsets_(form, parts.sheet, parts.positions)
{
    setObjectName(QStringLiteral("SetupLink"));
}

SetupLink::~SetupLink() = default;

SetupDialog& SetupLink::load()
{
    // A dialog that edits the office settings stays loaded after Exit.
    if (dialog_ && form_.setupDialog == SetupDialogKind::EditsOfficeSettings)
        return *dialog_;
    // A window of its own rather than a child of the main window, which is
    // disabled while the dialog is open.
    dialog_ =
        std::make_unique<SetupDialog>(form_, parts_.config, *this, seams_.messages, seams_.files);
    connect(dialog_.get(), &SetupDialog::unloaded, this, &SetupLink::unload);
    window_.setSetupDialog(dialog_.get());
    dialog_->load();
    keepAboveMainWindow();
    return *dialog_;
}

// The dialog stays in front of the main window it belongs to, where a window
// manager would let the (disabled) main window cover it. Set once the dialog
// has a window of its own: creating that early would show it before it is
// drawn.
void SetupLink::keepAboveMainWindow()
{
    QWindow* dialog = dialog_ ? dialog_->windowHandle() : nullptr;
    if (dialog && window_.windowHandle() && dialog->transientParent() != window_.windowHandle())
        dialog->setTransientParent(window_.windowHandle());
}

bool SetupLink::loadAtStart()
{
    return load().isVisible();
}

void SetupLink::open()
{
    SetupDialog& dialog = load();
    if (window_.hasEnded())
        return;
    if (!dialog.isVisible())
        dialog.open();
    keepAboveMainWindow();
}

void SetupLink::unload()
{
    window_.setSetupDialog(nullptr);
    if (dialog_)
        dialog_.release()->deleteLater();
    window_.activateWindow();
}

bool SetupLink::adjustmentMode() const
{
    return parts_.layout.adjustmentMode();
}

void SetupLink::setAdjustmentMode(bool on)
{
    parts_.layout.setAdjustmentMode(on);
}

void SetupLink::showAdjustmentLabels(bool shown)
{
    offsets_.showAdjustmentLabels(shown);
}

void SetupLink::enableMainWindow(bool enabled)
{
    window_.setEnabled(enabled);
}

void SetupLink::returnToMainWindow()
{
    window_.setEnabled(true);
    if (!window_.isVisible()) {
        window_.maximize();
        window_.show();
    }
    if (parts_.sheet.hasBox(1))
        parts_.sheet.box(1).setFocus();
    window_.raise();
    window_.activateWindow();
}

bool SetupLink::formWouldBeLost() const
{
    if (parts_.workflow.editedFlag())
        return true;
    if (!parts_.workflow.newFormFlag())
        return false;
    for (const EntryBox* box : parts_.sheet.boxes())
        if (box->index() != form_.todayBox && !box->text().isEmpty())
            return true;
    return false;
}

void SetupLink::endProgram()
{
    window_.endProgram(MainWindow::Positions::Save);
}

void SetupLink::quitProgram()
{
    window_.endProgram(MainWindow::Positions::Discard);
}

} // namespace formdesk
