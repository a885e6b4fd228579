/*
 * Records every item a PageSurface would print instead of drawing it. Each put method builds a
 * RecordedItem through item(), which stamps the current document, page, orientation, font and pen,
 * and appends it in call order. Text is measured with a one-pixel image whose resolution follows
 * the page's, and putOrientation keeps it in step. putNewPage and putEndDocument advance the
 * counters after recording their own item.
 */
#include "core/printing/recording_surface.h"

#include <QFontMetricsF>
#include <QSizeF>
#include <cmath>

namespace formdesk {

namespace {

constexpr double kMetresPerInch = 0.0254;

int dotsPerMetre(int dotsPerInch)
{
    // At 600 dots per inch: 600 / 0.0254 = 23622.05, rounded to 23622 dots per metre.
    return static_cast<int>(std::lround(dotsPerInch / kMetresPerInch));
}

} // namespace

PageFormat PageFormat::letter(int dotsPerInch)
{
    const QSizeF paper(8.5 * dotsPerInch, 11.0 * dotsPerInch);
    // At 600 dots per inch the sheet is 5100 by 6600 pixels, the printable area the same.
    return {QSize(dotsPerInch, dotsPerInch), paper, paper};
}

RecordingSurface::RecordingSurface(const PageFormat& format)
    : format_(format), metrics_(1, 1, QImage::Format_RGB32)
{
    updateMetricsDevice();
}

std::vector<RecordedItem> RecordingSurface::itemsOf(RecordedItem::Kind kind) const
{
    std::vector<RecordedItem> found;
    for (const RecordedItem& i : items_)
        if (i.kind == kind)
            found.push_back(i);
    return found;
}

QSizeF RecordingSurface::dotsPerInch() const
{
    const QSizeF upright(format_.dotsPerInch);
    // Landscape swaps the horizontal and vertical resolutions along with the page.
    return landscape() ? upright.transposed() : upright;
}

double RecordingSurface::paperWidthPixels() const
{
    return landscape() ? format_.paperPixels.height() : format_.paperPixels.width();
}

QSizeF RecordingSurface::printableSizePixels() const
{
    return landscape() ? format_.printablePixels.transposed() : format_.printablePixels;
}

const QPaintDevice& RecordingSurface::metricsDevice() const
{
    return metrics_;
}

// Text is measured on a one-pixel image of the page's resolution.
void RecordingSurface::updateMetricsDevice()
{
    const QSizeF dpi = dotsPerInch();
    metrics_.setDotsPerMeterX(dotsPerMetre(static_cast<int>(dpi.width())));
    metrics_.setDotsPerMeterY(dotsPerMetre(static_cast<int>(dpi.height())));
}

RecordedItem RecordingSurface::item(RecordedItem::Kind kind) const
{
    RecordedItem i;
    i.kind = kind;
    i.document = document_;
    i.page = page_;
    i.orientation = orientation();
    i.fontName = font().family();
    i.fontPoints = font().pointSizeF();
    i.bold = font().bold();
    i.penWidth = penWidth();
    return i;
}

void RecordingSurface::putText(const QPointF& topLeft, const QString& text)
{
    RecordedItem i = item(RecordedItem::Kind::Text);
    i.text = text;
    const QFontMetricsF metrics(font(), &metrics_);
    // The width is the text's advance and the height one line of the font, both in printer pixels
    // at this resolution.
    i.place = QRectF(topLeft, QSizeF(metrics.horizontalAdvance(text), metrics.height()));
    items_.push_back(i);
}

void RecordingSurface::putPicture(const QImage& picture, const QRectF& target)
{
    RecordedItem i = item(RecordedItem::Kind::Picture);
    i.place = target;
    i.pictureSize = picture.size();
    items_.push_back(i);
}

void RecordingSurface::putLine(const QPointF& from, const QPointF& to)
{
    RecordedItem i = item(RecordedItem::Kind::Line);
    // The two ends are kept as corners without normalizing, so a line drawn leftwards has a
    // negative width.
    i.place = QRectF(from, to);
    items_.push_back(i);
}

void RecordingSurface::putRectangle(const QRectF& rect)
{
    RecordedItem i = item(RecordedItem::Kind::Rectangle);
    i.place = rect;
    items_.push_back(i);
}

void RecordingSurface::putOrientation(PageOrientation)
{
    updateMetricsDevice();
}

void RecordingSurface::putNewPage()
{
    items_.push_back(item(RecordedItem::Kind::NewPage));
    // The NewPage item carries the page it closes; the next item is on the following page.
    ++page_;
}

void RecordingSurface::putEndDocument()
{
    items_.push_back(item(RecordedItem::Kind::EndDocument));
    // The EndDocument item keeps the old document number; the next document starts again at page
    // 0.
    ++document_;
    page_ = 0;
}

} // namespace formdesk
