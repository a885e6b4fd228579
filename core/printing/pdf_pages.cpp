#include "core/printing/pdf_pages.h"

#include <QFileDevice>
#include <QPageLayout>
#include <QPageSize>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace formdesk {

namespace {

// Places count from the sheet's corner: Qt's defaults (A4, margins) would
// move every item.
QPageLayout wholeLetterSheet()
{
    QPageLayout layout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF());
    layout.setMode(QPageLayout::FullPageMode);
    return layout;
}

} // namespace

PdfPages::PdfPages(QFileDevice& file, const QString& title, int dotsPerInch,
                   PainterSurface::DocumentEnd documentEnd)
    : file_(file), writer_(&file), painter_(writer_, documentEnd)
{
    writer_.setPageLayout(wholeLetterSheet());
    writer_.setResolution(dotsPerInch);
    writer_.setTitle(title);
    writer_.setCreator(QStringLiteral("FormDesk"));
}

std::optional<QString> PdfPages::finish()
{
    if (!painter_.finish())
        return QStringLiteral("The pages could not be written.");
    if (!file_.flush() || file_.error() != QFileDevice::NoError)
        return file_.errorString() + QLatin1Char('.');
    if (file_.size() == 0)
        return QStringLiteral("The pages could not be written.");
    // A network share or a full disk may refuse the bytes only now.
    if (::fsync(file_.handle()) != 0)
        return QString::fromLocal8Bit(std::strerror(errno)) + QLatin1Char('.');
    return std::nullopt;
}

} // namespace formdesk
