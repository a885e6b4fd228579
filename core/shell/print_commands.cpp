/*
 * Builds the window's printing parts from the form definition and the seams. A PrinterChoice over
 * the given printers, or over SystemPrinters made here, feeds both the FormPrinter and, for forms
 * with a print summary, the ActivitySummary. FormPrinter, FormAdvice and ActivitySummary take the
 * window as parent; this object owns only the printer choice and its SystemPrinters. print and
 * exportPdf first ask FormAdvice whether printing may go ahead.
 */
#include "core/shell/print_commands.h"

#include "core/activity/activity_summary.h"
#include "core/definition/form_definition.h"
#include "core/printing/form_printer.h"
#include "core/printing/printer_choice.h"
#include "core/printing/printer_choice_dialog.h"
#include "core/printing/system_printers.h"
#include "core/shell/form_advice.h"

#include <QWidget>

namespace formdesk {

PrintCommands::PrintCommands(const FormDefinition& form, const Seams& seams, Parts parts,
                             QWidget& window)
    : window_(window), messages_(seams.messages)
{
    // SystemPrinters is declared before printerChoice_, so it outlives the choice that refers to
    // it.
    if (!seams.printers)
        systemPrinters_ = std::make_unique<SystemPrinters>();
    printerChoice_ = std::make_unique<PrinterChoice>(
        seams.printers ? *seams.printers : *systemPrinters_, form.programName);
    PrinterChoice& printers = *printerChoice_;
    formPrinter_ = new FormPrinter(form, parts.sheet, seams.programFolder.path(),
                                   {seams.messages, seams.files, printers, seams.clock}, &window);
    advice_ = new FormAdvice(
        form, parts.sheet, {seams.clock, seams.messages, std::move(parts.hasUnsavedWork)}, &window);
    // Without hasPrintSummary, summary_ stays null and callers of summary() must check for it.
    if (form.menu.hasPrintSummary)
        summary_ = new ActivitySummary(&window, parts.details, std::move(parts.activityLog),
                                       {seams.messages, seams.files, printers, seams.clock});
}

// Defined here, where the owned types are complete, as unique_ptr needs for destruction.
PrintCommands::~PrintCommands() = default;

void PrintCommands::print()
{
    if (advice_->mayPrint())
        formPrinter_->printForm();
}

void PrintCommands::exportPdf()
{
    if (advice_->mayPrint())
        formPrinter_->exportPdf();
}

void PrintCommands::preview(const std::function<void()>& print)
{
    formPrinter_->preview(&window_, print);
}

void PrintCommands::choosePrinter()
{
    formdesk::choosePrinter(&window_, *printerChoice_, messages_);
}

} // namespace formdesk
