#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace formdesk {

class PrintSurface;

// One document for a printer. What is drawn on its surface, up to the end of
// the document, goes to the printer when it is sent.
class PrintJob {
public:
    virtual ~PrintJob() = default;
    virtual PrintSurface& surface() = 0;
    // Hands the ended document to the printer. The reason when it could not
    // be handed over; nothing once the printer has taken it.
    virtual std::optional<QString> send() = 0;
};

// The system's printers, as the print commands use them.
class Printers {
public:
    virtual ~Printers() = default;
    // The default printer's name; nothing when no printer is installed or
    // the printing system is not running.
    virtual std::optional<QString> defaultPrinter() = 0;
    // The names of the printers (queues) of this computer; none when the
    // printing system is not running.
    virtual QStringList printerNames() = 0;
    // A new document for the printer, named `title` in its queue.
    virtual std::unique_ptr<PrintJob> startJob(const QString& printer, const QString& title) = 0;
};

} // namespace formdesk
