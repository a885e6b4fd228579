/*
 * Lets the user pick the program's printer. choosePrinter reads the printer names and the default
 * under a busy pointer. When there are none, it warns and stops; otherwise it opens the dialog
 * window-modal, to be deleted on close. Each list item keeps the bare printer name as its data,
 * while its text may carry " (default)". OK or activating an item stores that name, "Use Default
 * Printer" clears the choice, and Cancel changes nothing.
 */
#include "core/printing/printer_choice_dialog.h"

#include "core/platform/busy_pointer.h"
#include "core/platform/message_box.h"
#include "core/platform/placed_widgets.h"
#include "core/printing/print_jobs.h"
#include "core/printing/printer_choice.h"

#include <QBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace formdesk {

namespace {

const QString kTitle = QStringLiteral("Choose Printer");

QListWidgetItem* addPrinter(QListWidget* list, const QString& name, bool isDefault)
{
    auto* item =
        new QListWidgetItem(isDefault ? QStringLiteral("%1 (default)").arg(name) : name, list);
    item->setData(Qt::UserRole, name);
    return item;
}

} // namespace

PrinterChoiceDialog::PrinterChoiceDialog(QWidget* window, PrinterChoice& choice,
                                         const QStringList& printers,
                                         const std::optional<QString>& defaultPrinter)
    : QDialog(window), choice_(choice)
{
    setObjectName(QStringLiteral("ChoosePrinter"));
    setWindowTitle(kTitle);
    setAccessibleName(kTitle);

    const QString caption = QStringLiteral("Printers of this computer");
    auto* label = new QLabel(QStringLiteral("&%1:").arg(caption), this);
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("PrinterList"));
    list_->setAccessibleName(caption);
    label->setBuddy(list_);
    const std::optional<QString> chosen = choice_.chosen();
    // The preselected name is the program's choice, else the default printer, else an empty name
    // that matches no item.
    const QString selected = chosen.value_or(defaultPrinter.value_or(QString()));
    for (const QString& name : printers) {
        // Comparing with an empty optional is false, so with no default printer no item is marked.
        QListWidgetItem* item = addPrinter(list_, name, name == defaultPrinter);
        // The first item is made current and then moved to a later match. With printers A, B, C
        // and B chosen, B ends current; a chosen printer no longer listed leaves A current.
        if (name == selected || !list_->currentItem())
            list_->setCurrentItem(item);
    }

    auto* ok = namedButton(this, QStringLiteral("ChoosePrinterOk"), QStringLiteral("OK"));
    auto* useDefaultButton = namedButton(this, QStringLiteral("UseDefaultPrinter"),
                                         QStringLiteral("Use &Default Printer"));
    auto* cancel =
        namedButton(this, QStringLiteral("ChoosePrinterCancel"), QStringLiteral("Cancel"));
    ok->setDefault(true);
    // With nothing chosen, prints already go to the default, so the button stays disabled.
    useDefaultButton->setEnabled(chosen.has_value());
    connect(ok, &QPushButton::clicked, this, &PrinterChoiceDialog::keepSelected);
    connect(list_, &QListWidget::itemActivated, this, &PrinterChoiceDialog::keepSelected);
    connect(useDefaultButton, &QPushButton::clicked, this, &PrinterChoiceDialog::useDefault);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(useDefaultButton);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* column = new QVBoxLayout(this);
    column->addWidget(label);
    column->addWidget(list_, 1);
    column->addLayout(buttons);
    list_->setFocus(Qt::OtherFocusReason);
}

void PrinterChoiceDialog::keepSelected()
{
    // When no item is current, nothing is stored, but the dialog still closes as accepted.
    if (const QListWidgetItem* item = list_->currentItem())
        choice_.choose(item->data(Qt::UserRole).toString());
    accept();
}

void PrinterChoiceDialog::useDefault()
{
    choice_.useDefault();
    accept();
}

void choosePrinter(QWidget* window, PrinterChoice& choice, MessageBoxes& messages)
{
    BusyPointer busy;
    const QStringList printers = choice.printers().printerNames();
    const std::optional<QString> defaultPrinter = choice.printers().defaultPrinter();
    // The pointer is normal again before the warning or the dialog appears.
    busy.normal();
    if (printers.isEmpty()) {
        messages.ask(QStringLiteral("No printer is set up on this computer, or the printing system "
                                    "is not running, so no printer can be chosen."),
                     kTitle, Buttons::Ok, Icon::Warning);
        return;
    }
    auto* dialog = new PrinterChoiceDialog(window, choice, printers, defaultPrinter);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // open returns at once; the choice is stored later, when OK or "Use Default Printer" is
    // pressed.
    dialog->open();
}

} // namespace formdesk
