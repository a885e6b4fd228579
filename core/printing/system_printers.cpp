#include "core/printing/system_printers.h"

#include "core/printing/pdf_pages.h"
#include "core/printing/recording_surface.h"

#include <QFile>
#include <QTemporaryDir>
#include <cups/cups.h>

namespace formdesk {

namespace {

class SpooledJob final : public PrintJob {
public:
    SpooledJob(QString printer, QString title)
        : printer_(std::move(printer)), title_(std::move(title))
    {
        // Without a file for the job nothing is drawn.
        if (folder_.isValid())
            file_.setFileName(folder_.filePath(QStringLiteral("job.pdf")));
        if (!folder_.isValid() || !file_.open(QIODevice::WriteOnly)) {
            nowhere_ = std::make_unique<RecordingSurface>();
            return;
        }
        pages_ = std::make_unique<PdfPages>(file_, title_);
    }

    PrintSurface& surface() override
    {
        if (pages_)
            return pages_->surface();
        return *nowhere_;
    }

    std::optional<QString> send() override
    {
        if (!pages_)
            return QStringLiteral("no temporary file for the print job: %1")
                .arg(folder_.isValid() ? file_.errorString() : folder_.errorString());
        // A job cut short by a full disk would print in part.
        if (const std::optional<QString> failed = pages_->finish())
            return QStringLiteral("the pages could not be prepared for printing: %1").arg(*failed);
        file_.close();
        // Forms are laid out on US Letter; the queue is told so, lest it fit
        // the pages to another paper and move every entry.
        cups_option_t* options = nullptr;
        const int count = cupsAddOption("media", "Letter", 0, &options);
        const int id = cupsPrintFile(printer_.toLocal8Bit().constData(),
                                     QFile::encodeName(file_.fileName()).constData(),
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
    QFile file_;
    std::unique_ptr<PdfPages> pages_;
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

// A queue's instances (saved sets of options) are left out: a job goes to
// the queue by its name alone.
QStringList SystemPrinters::printerNames()
{
    cups_dest_t* dests = nullptr;
    const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    QStringList names;
    for (int i = 0; i < count; ++i)
        if (!dests[i].instance)
            names << QString::fromLocal8Bit(dests[i].name);
    cupsFreeDests(count, dests);
    names.sort(Qt::CaseInsensitive);
    return names;
}

std::unique_ptr<PrintJob> SystemPrinters::startJob(const QString& printer, const QString& title)
{
    return std::make_unique<SpooledJob>(printer, title);
}

} // namespace formdesk
