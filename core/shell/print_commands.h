#pragma once

#include "core/shell/seams.h"

#include <QString>
#include <functional>
#include <memory>

class QAction;
class QWidget;

namespace formdesk {

class ActivitySummary;
class DetailsPanel;
class FormAdvice;
class FormPrinter;
class PrinterChoice;
class Printers;
class Sheet;
struct FormDefinition;

// The window's printing: the printer of the user's choice, the form printed,
// exported or previewed, Check Form with its Check Before Printing, and the
// activity summary where the form prints one. The parts take the window as
// their parent; this object only holds them together.
class PrintCommands {
public:
    struct Parts {
        Sheet& sheet;
        const DetailsPanel& details;
        std::function<bool()> hasUnsavedWork;
        std::function<QString()> activityLog;
    };

    PrintCommands(const FormDefinition& form, const Seams& seams, Parts parts, QWidget& window);
    ~PrintCommands();
    PrintCommands(const PrintCommands&) = delete;
    PrintCommands& operator=(const PrintCommands&) = delete;

    // With Check Before Printing on, the checks ask before anything else.
    void print();
    void exportPdf();
    // The preview's Print runs `print`, the menu's command, checks and all.
    void preview(const std::function<void()>& print);
    void choosePrinter();
    FormAdvice& advice() { return *advice_; }
    // Only for forms that print the activity summary.
    ActivitySummary* summary() { return summary_; }

private:
    QWidget& window_;
    MessageBoxes& messages_;
    std::unique_ptr<Printers> systemPrinters_; // when no printers are given
    std::unique_ptr<PrinterChoice> printerChoice_;
    FormPrinter* formPrinter_ = nullptr;
    FormAdvice* advice_ = nullptr;
    ActivitySummary* summary_ = nullptr;
};

} // namespace formdesk
