#pragma once

#include "core/printing/painter_surface.h"
#include "core/printing/printers.h"

#include <QPdfWriter>
#include <QString>
#include <memory>
#include <optional>

class QFileDevice;

namespace formdesk {

class DescriptorSink;

// Pages drawn as PDF into a file the caller has open for writing, set up as
// printers are for forms (US Letter, upright, the whole sheet addressable, the
// given resolution). Qt's PDF engine does not look at what its writes
// return: the pages go straight to the file's descriptor, whose first write
// error is kept and told by finish(), so that a full disk or any other write
// error is never taken for a whole file.
class PdfPages {
public:
    PdfPages(QFileDevice& file, const QString& title, int dotsPerInch = kFormPrintDotsPerInch,
             PainterSurface::DocumentEnd documentEnd = PainterSurface::DocumentEnd::EndsJob);
    ~PdfPages();
    PdfPages(const PdfPages&) = delete;
    PdfPages& operator=(const PdfPages&) = delete;

    PainterSurface& surface() { return painter_; }

    // Ends the last page and puts every byte on the disk. The reason, for
    // the user, when anything of it failed: the file is then not whole.
    std::optional<QString> finish();

private:
    int descriptor_;
    std::unique_ptr<DescriptorSink> sink_;
    QPdfWriter writer_;
    PainterSurface painter_;
};

} // namespace formdesk
