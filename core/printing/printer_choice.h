#pragma once

#include <QString>
#include <optional>

namespace formdesk {

class Printers;

// The printer a program's prints go to: the one the user chose for this
// program, kept in the user's own settings for it (one examiner's Solbray may
// keep the printer with the salmon paper while Varnick keeps the white one),
// or, with none chosen, the system's default printer.
class PrinterChoice {
public:
    PrinterChoice(Printers& printers, QString programName);

    Printers& printers() { return printers_; }

    // The printer the user chose; nothing while prints go to the default.
    std::optional<QString> chosen() const;
    void choose(const QString& printer);
    // Prints go to the system's default printer again.
    void useDefault();

private:
    Printers& printers_;
    QString programName_;
};

} // namespace formdesk
