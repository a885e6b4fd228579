/*
 * Draws the items that PageSurface places, with one QPainter on either a paged device (a printer
 * or a PDF writer) or an image. Nothing starts at construction: openPage begins the painter on the
 * first output, and putEndDocument or finish ends it. With DocumentEnd::StartsPage on a printer,
 * ending a document only sets pageBreakDue_, so the next openPage calls newPage and the job goes
 * on. A failure to begin, to break a page or to end sets failed_; from then on openPage returns at
 * once and the put methods draw nothing, since the painter stays inactive.
 */
#include "core/printing/painter_surface.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPen>

namespace formdesk {

PainterSurface::PainterSurface(QPagedPaintDevice& printer, DocumentEnd documentEnd)
    : device_(printer), printer_(&printer), painter_(std::make_unique<QPainter>()),
      documentEnd_(documentEnd)
{
}

PainterSurface::PainterSurface(QImage& image)
    : device_(image), image_(&image), painter_(std::make_unique<QPainter>())
{
}

// The result of end() is dropped here, so finish() is where a caller learns whether ending the job
// worked.
PainterSurface::~PainterSurface()
{
    if (painter_->isActive())
        painter_->end();
}

QSizeF PainterSurface::dotsPerInch() const
{
    return QSizeF(device_.logicalDpiX(), device_.logicalDpiY());
}

double PainterSurface::paperWidthPixels() const
{
    if (printer_)
        return printer_->pageLayout().fullRectPixels(device_.logicalDpiX()).width();
    return image_->width();
}

QSizeF PainterSurface::printableSizePixels() const
{
    // The printer's paint rectangle is converted with the x resolution for both axes, as
    // paperWidthPixels does.
    if (printer_)
        return printer_->pageLayout().paintRectPixels(device_.logicalDpiX()).size();
    return image_->size();
}

const QPaintDevice& PainterSurface::metricsDevice() const
{
    return device_;
}

bool PainterSurface::painting() const
{
    return painter_->isActive();
}

void PainterSurface::openPage()
{
    if (failed_)
        return;
    // Already painting, so the only work is a break left due by an ended document. printer_ is set
    // here because pageBreakDue_ becomes true only in the printer branch of putEndDocument.
    if (painting()) {
        if (pageBreakDue_) {
            pageBreakDue_ = false;
            if (!printer_->newPage())
                failed_ = true;
        }
        return;
    }
    // On a printer, begin() is what starts the print job. When it fails, failed_ keeps every later
    // call from trying again.
    if (!painter_->begin(&device_)) {
        failed_ = true;
        return;
    }
    // Form pictures stay sharp, and small in PDF output, when they are not
    // recompressed.
    painter_->setRenderHint(QPainter::LosslessImageRendering);
    painter_->setRenderHint(QPainter::SmoothPixmapTransform);
    painter_->setRenderHint(QPainter::TextAntialiasing);
}

void PainterSurface::usePen()
{
    // Lines and rectangles take the current pen width in printer pixels. With no brush, rectangles
    // are outlines only.
    painter_->setPen(QPen(Qt::black, penWidth(), Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter_->setBrush(Qt::NoBrush);
}

void PainterSurface::putText(const QPointF& topLeft, const QString& text)
{
    if (!painting())
        return;
    painter_->setFont(font());
    // The pen is set back to plain black for text, because usePen may have left a wider pen from a
    // line.
    painter_->setPen(Qt::black);
    const QFontMetricsF metrics(font(), &device_);
    // drawText puts the baseline at y, so the ascent, measured on the device at its resolution, is
    // added to bring the text's top to topLeft. Example: with topLeft (100, 200) and an ascent of
    // 50 pixels, the baseline is drawn at (100, 250).
    painter_->drawText(QPointF(topLeft.x(), topLeft.y() + metrics.ascent()), text);
}

void PainterSurface::putPicture(const QImage& picture, const QRectF& target)
{
    if (painting())
        painter_->drawImage(target, picture);
}

void PainterSurface::putLine(const QPointF& from, const QPointF& to)
{
    if (!painting())
        return;
    usePen();
    painter_->drawLine(from, to);
}

void PainterSurface::putRectangle(const QRectF& rect)
{
    if (!painting())
        return;
    usePen();
    painter_->drawRect(rect);
}

void PainterSurface::putOrientation(PageOrientation orientation)
{
    // Only a printer can turn its page; an image keeps its size.
    if (printer_)
        printer_->setPageOrientation(orientation == PageOrientation::Landscape
                                         ? QPageLayout::Landscape
                                         : QPageLayout::Portrait);
}

void PainterSurface::putNewPage()
{
    if (!painting())
        return;
    if (printer_) {
        if (!printer_->newPage())
            failed_ = true;
    } else {
        // An image holds a single page, so a new page wipes it white and the earlier page is lost.
        painter_->fillRect(image_->rect(), Qt::white);
    }
}

void PainterSurface::putEndDocument()
{
    // The painter stays active. A break is made due only if something was drawn, so a document
    // that printed nothing adds no empty page.
    if (documentEnd_ == DocumentEnd::StartsPage && printer_) {
        pageBreakDue_ = painting();
        return;
    }
    // This ends the print job; the next output begins a new one through openPage.
    if (painting() && !painter_->end())
        failed_ = true;
}

bool PainterSurface::finish()
{
    // A break left due by the last document is dropped, so the job ends without an empty page
    // after it.
    pageBreakDue_ = false;
    if (painting() && !painter_->end())
        failed_ = true;
    return !failed_;
}

} // namespace formdesk
