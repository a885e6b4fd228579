#pragma once

#include "core/printing/printers.h"

#include <QString>
#include <memory>
#include <optional>

class QTemporaryFile;

namespace formdesk {

class PdfPages;
class PrintSurface;

// A PDF file written whole or not at all: the pages go into a temporary file
// beside it, which takes the file's place only once every page is written
// and on the disk. When a write fails (a full disk, a share gone away) the
// file that was there stays as it was and the temporary file goes.
// A file it replaces keeps its permissions; a new one gets those of any new
// file. The pages are those a printer of the resolution would print; each end
// of a document starts the next page.
class PdfFile {
public:
    PdfFile(const QString& path, const QString& title, int dotsPerInch = kFormPrintDotsPerInch);
    ~PdfFile();
    PdfFile(const PdfFile&) = delete;
    PdfFile& operator=(const PdfFile&) = delete;

    PrintSurface& surface();

    // Puts the written file in place. The reason when it could not; the file
    // that was there is then as it was.
    std::optional<QString> commit();

private:
    QString path_;
    std::unique_ptr<QTemporaryFile> temporary_;
    std::unique_ptr<PdfPages> pages_; // none when no temporary file could be made
    // Without a temporary file the pages are drawn nowhere: a PDF printer
    // without a file name would send them to a printer instead.
    std::unique_ptr<PrintSurface> nowhere_;
};

} // namespace formdesk
