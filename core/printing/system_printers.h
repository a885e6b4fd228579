#pragma once

#include "core/printing/print_jobs.h"

namespace formdesk {

// The printers of the print system (CUPS). A job is drawn into a PDF file of
// its own, as Qt's own printing does, and handed to the queue by the print
// system's client library, which says whether the queue took it: a job that
// is refused is reported, never dropped. The default printer is the one the
// user's settings or the PRINTER environment variable name.
class SystemPrinters final : public Printers {
public:
    std::optional<QString> defaultPrinter() override;
    QStringList printerNames() override;
    std::unique_ptr<PrintJob> startJob(const QString& printer, const QString& title) override;
};

} // namespace formdesk
