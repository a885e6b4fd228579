/*
 * Sends what a caller draws either to a printer or to a PDF file, and tells the user through
 * message boxes when that fails. printerOr picks the target: the chosen printer while it is still
 * installed, otherwise the system default, otherwise an offer of a PDF, which calls the savePdf
 * callback on Yes. print and savePdf each run a Draw callback on a surface while a busy pointer
 * shows, then send the job or commit the file. folder_ keeps the folder of the last PDF for the
 * next proposed path.
 */
#include "core/printing/print_output.h"

#include "core/platform/busy_pointer.h"
#include "core/platform/file_choosers.h"
#include "core/platform/message_box.h"
#include "core/printing/pdf_file.h"
#include "core/printing/print_jobs.h"
#include "core/printing/printer_choice.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

namespace formdesk {

namespace {

QString startFolder()
{
    // The Documents folder when it exists as a folder, the home folder otherwise.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

} // namespace

QString fitForFileName(const QString& text)
{
    // Path separators, the characters reserved in Windows file names, and control characters each
    // become a dash. Example: "Q3: A/B?" becomes "Q3- A-B-".
    static const QRegularExpression unfit(QStringLiteral(R"([/\\:*?"<>|\x00-\x1f\x7f])"));
    // Any run of white space becomes one space before trimming. Example: "  a\t\tb " becomes "a
    // b".
    static const QRegularExpression blanks(QStringLiteral(R"(\s+)"));
    QString name = QString(text).replace(unfit, QStringLiteral("-"));
    name = name.replace(blanks, QStringLiteral(" ")).trimmed();
    // A leading dot would hide the file.
    while (name.startsWith(QLatin1Char('.')))
        name.remove(0, 1);
    return name;
}

PrintOutput::PrintOutput(PrinterChoice& printers, MessageBoxes& messages, FileChoosers& files,
                         QString title)
    : choice_(printers), printers_(printers.printers()), messages_(messages), files_(files),
      title_(std::move(title)), folder_(startFolder())
{
}

std::optional<TargetPrinter> PrintOutput::printerOr(const std::function<void()>& savePdf)
{
    // The chosen printer comes back with true, the system default with false.
    if (std::optional<TargetPrinter> chosen = chosenPrinter())
        return chosen;
    if (std::optional<QString> printer = defaultPrinterOr(savePdf))
        return TargetPrinter{*printer, false};
    return std::nullopt;
}

// With no printer listed at all the printing system is not running: the
// choice is kept for when it runs again.
std::optional<TargetPrinter> PrintOutput::chosenPrinter()
{
    const std::optional<QString> chosen = choice_.chosen();
    if (!chosen)
        return std::nullopt;
    const QStringList printers = printers_.printerNames();
    if (printers.contains(*chosen) || printers.isEmpty())
        return TargetPrinter{*chosen, true};
    // The choice that is gone is reset to the default and the user is warned. Returning nothing
    // makes printerOr go on to the default printer for this print.
    choice_.useDefault();
    QString text = QStringLiteral("The printer \"%1\" chosen for this program is no longer set "
                                  "up on this computer.")
                       .arg(*chosen);
    // The sentence about the default appears only when there is a default. Without one,
    // defaultPrinterOr then asks about a PDF.
    if (const std::optional<QString> fallback = printers_.defaultPrinter())
        text += QStringLiteral("\n\nThis and the next prints go to the default printer \"%1\". "
                               "File > Choose Printer... chooses another.")
                    .arg(*fallback);
    messages_.ask(text, title_, Buttons::Ok, Icon::Warning);
    return std::nullopt;
}

std::optional<QString> PrintOutput::defaultPrinterOr(const std::function<void()>& savePdf)
{
    if (std::optional<QString> printer = printers_.defaultPrinter())
        return printer;
    const Answer answer = messages_.ask(
        QStringLiteral("No printer is set up on this computer, or the printing system is not "
                       "running, so nothing can be printed.\n\nDo you want to save the same "
                       "pages as a PDF file instead?"),
        title_, Buttons::YesNo, Icon::Warning);
    // The PDF is saved from here, and nothing is returned either way, so the caller prints
    // nothing.
    if (answer == Answer::Yes)
        savePdf();
    return std::nullopt;
}

bool PrintOutput::print(const QString& printer, const QString& jobTitle, const Draw& draw)
{
    BusyPointer busy;
    const std::unique_ptr<PrintJob> job = printers_.startJob(printer, jobTitle);
    draw(job->surface());
    const std::optional<QString> refused = job->send();
    // The pointer turns normal before any message, so it is not busy while the dialog is up.
    busy.normal();
    if (refused)
        messages_.ask(QStringLiteral("\"%1\" was not printed: the printer \"%2\" did not take it "
                                     "(%3).")
                          .arg(jobTitle, printer, *refused),
                      title_, Buttons::Ok, Icon::Critical);
    return !refused;
}

QString PrintOutput::proposedPath(const QString& name) const
{
    QString file = fitForFileName(name);
    // A name that is empty once cleaned (for example "...") falls back to the window title.
    if (file.isEmpty())
        file = fitForFileName(title_);
    return QDir(folder_).filePath(file + QStringLiteral(".pdf"));
}

bool PrintOutput::savePdf(const QString& proposedName, const QString& documentTitle,
                          const Draw& draw)
{
    const std::optional<QString> chosen =
        files_.chooseSaveFile(QStringLiteral("Export as PDF"), proposedPath(proposedName),
                              QStringLiteral("PDF files (*.pdf)"), QStringLiteral("pdf"));
    if (!chosen)
        return false;
    // The folder is kept even when saving then fails, so the next proposal starts where the user
    // looked.
    folder_ = QFileInfo(*chosen).absolutePath();
    BusyPointer busy;
    PdfFile pdf(*chosen, documentTitle);
    draw(pdf.surface());
    // commit is called only after draw has returned, once every page is on the surface.
    const std::optional<QString> failed = pdf.commit();
    busy.normal();
    if (failed)
        messages_.ask(QStringLiteral("The PDF file could not be saved as\n%1\n\n%2")
                          .arg(QDir::toNativeSeparators(*chosen), *failed),
                      title_, Buttons::Ok, Icon::Critical);
    return !failed;
}

} // namespace formdesk
