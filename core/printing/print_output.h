#pragma once

#include <QString>
#include <functional>
#include <optional>

namespace formdesk {

class FileChoosers;
class MessageBoxes;
class PrinterChoice;
class Printers;
class PrintSurface;

// The printer a print command's pages go to, and whether the user chose it.
struct TargetPrinter {
    QString name;
    bool chosen = false;
};

// Where a print command's pages go: to the printer the user chose for the
// program or else the default printer, each document a job of its own, or
// into one PDF file the user names. The hourglass shows
// while pages are sent or written; every problem is told to the user under
// the command's title, nothing fails silently.
class PrintOutput {
public:
    // Draws one or more documents, each ended on the surface.
    using Draw = std::function<void(PrintSurface&)>;

    PrintOutput(PrinterChoice& printers, MessageBoxes& messages, FileChoosers& files,
                QString title);

    // The printer the user chose, or the default printer. A chosen printer
    // that is no longer set up is forgotten, and the user told, and the
    // default printer takes its place. Without any printer the user is told
    // so and offered the same pages as a PDF file: `savePdf` runs when the
    // user takes the offer. Nothing is returned then.
    std::optional<TargetPrinter> printerOr(const std::function<void()>& savePdf);

    // Draws one document and sends it to the printer as the job `jobTitle`.
    // False, once the user has been told, when the printer did not take it.
    bool print(const QString& printer, const QString& jobTitle, const Draw& draw);

    // Asks for a file, offering `proposedName` (made fit for a file name) in
    // the folder last used, and writes every document drawn into it, one
    // page after the other. False when the user cancels or, once told, when
    // the file could not be written.
    bool savePdf(const QString& proposedName, const QString& documentTitle, const Draw& draw);

private:
    std::optional<TargetPrinter> chosenPrinter();
    std::optional<QString> defaultPrinterOr(const std::function<void()>& savePdf);
    QString proposedPath(const QString& name) const;

    PrinterChoice& choice_;
    Printers& printers_;
    MessageBoxes& messages_;
    FileChoosers& files_;
    QString title_;
    QString folder_; // where the last PDF file went
};

// The text as a file name: characters that a folder or another system's file
// names do not allow become dashes, runs of blanks one blank.
QString fitForFileName(const QString& text);

} // namespace formdesk
