/*
 * Keeps one program's printer choice in that user's settings for the program under a single key; a
 * missing value means prints go to the default printer.
 */
#include "core/printing/printer_choice.h"

#include "core/platform/user_settings.h"

namespace formdesk {

namespace {

const QString kPrinterKey = QStringLiteral("Printer");

} // namespace

PrinterChoice::PrinterChoice(Printers& printers, QString programName)
    : printers_(printers), programName_(std::move(programName))
{
}

std::optional<QString> PrinterChoice::chosen() const
{
    const QString printer = userSettings(programName_).value(kPrinterKey).toString();
    // An empty stored name counts as no choice, so choosing an empty name acts like useDefault.
    if (printer.isEmpty())
        return std::nullopt;
    return printer;
}

void PrinterChoice::choose(const QString& printer)
{
    QSettings settings = userSettings(programName_);
    settings.setValue(kPrinterKey, printer);
}

void PrinterChoice::useDefault()
{
    QSettings settings = userSettings(programName_);
    settings.remove(kPrinterKey);
}

} // namespace formdesk
