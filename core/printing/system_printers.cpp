#include "core/printing/system_printers.h"

#include "core/printing/painter_surface.h"
#include "core/printing/printers.h"
#include "core/printing/recording_surface.h"

#include <QFileInfo>
#include <QPrinter>
#include <QTemporaryDir>
#include <cups/cups.h>

namespace formdesk {

namespace {

class SpooledJob final : public PrintJob {
public:
    SpooledJob(QString printer, QString title)
        : printer_(std::move(printer)), title_(std::move(title))
    {
        // A PDF printer without a file name would print on a printer of its
        // own choosing: without a folder for the file nothing is drawn.
        if (!folder_.isValid()) {
            nowhere_ = std::make_unique<RecordingSurface>();
            return;
        }
        file_ = folder_.filePath(QStringLiteral("job.pdf"));
        pdf_ = pdfFormPrinter(file_, kFormPrintDotsPerInch);
        pdf_->setDocName(title_);
        pdf_->setCreator(QStringLiteral("FormDesk"));
        painter_ = std::make_unique<PainterSurface>(*pdf_);
    }

    PrintSurface& surface() override
    {
        if (painter_)
            return *painter_;
        return *nowhere_;
    }

    std::optional<QString> send() override
    {
        if (!painter_)
            return QStringLiteral("no temporary folder for the print job: %1")
                .arg(folder_.errorString());
        if (!painter_->finish() || QFileInfo(file_).size() == 0)
            return QStringLiteral("the pages could not be prepared for printing");
        // Forms are laid out on US Letter; the queue is told so, lest it fit
        // the pages to another paper and move every entry.
        cups_option_t* options = nullptr;
        const int count = cupsAddOption("media", "Letter", 0, &options);
        const int id =
            cupsPrintFile(printer_.toLocal8Bit().constData(), QFile::encodeName(file_).constData(),
                          title_.toUtf8().constData(), count, options);
        cupsFreeOptions(count, options);
        if (id == 0)
            return QString::fromUtf8(cupsLastErrorString());
        return std::nullopt;
    }

private:
    QString printer_;
    QString title_;
    QTemporaryDir folder_;
    QString file_;
    std::unique_ptr<QPrinter> pdf_;
    std::unique_ptr<PainterSurface> painter_;
    std::unique_ptr<PrintSurface> nowhere_;
};

} // namespace

std::optional<QString> SystemPrinters::defaultPrinter()
{
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr);
    if (!dest)
        return std::nullopt;
    const QString name = QString::fromLocal8Bit(dest->name);
    cupsFreeDests(1, dest);
    return name;
}

std::unique_ptr<PrintJob> SystemPrinters::startJob(const QString& printer, const QString& title)
{
    return std::make_unique<SpooledJob>(printer, title);
}

} // namespace formdesk
