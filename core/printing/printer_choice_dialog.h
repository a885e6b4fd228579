#pragma once

#include <QDialog>
#include <QStringList>
#include <optional>

class QListWidget;

namespace formdesk {

class MessageBoxes;
class PrinterChoice;

// "Choose Printer...": the printers of this computer, the default marked and
// the program's own choice selected. OK keeps the selected printer for this
// program and this user; "Use Default Printer" lets prints go to the
// system's default printer again, as they do before any choice.
class PrinterChoiceDialog : public QDialog {
    Q_OBJECT
public:
    PrinterChoiceDialog(QWidget* window, PrinterChoice& choice, const QStringList& printers,
                        const std::optional<QString>& defaultPrinter);

private:
    void keepSelected();
    void useDefault();

    PrinterChoice& choice_;
    QListWidget* list_;
};

// Opens the dialog over the window, which it blocks until it closes. With no
// printer to choose from the user is told so instead.
void choosePrinter(QWidget* window, PrinterChoice& choice, MessageBoxes& messages);

} // namespace formdesk
