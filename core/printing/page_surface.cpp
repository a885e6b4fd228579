/*
 * PageSurface keeps a current place in device pixels, together with a font, and converts to or
 * from the caller's unit, twips or pixels, in each getter and setter. Every drawing call opens the
 * page first, then hands pixel coordinates to the put hooks. printText moves the place along the
 * line, printLine moves it to the left edge of the next line, and newPage and endDocument put it
 * back at the corner. The twips per pixel come from the device's dots per inch.
 */
#include "core/printing/page_surface.h"

#include <QFontMetricsF>

namespace formdesk {

namespace {

constexpr double kTwipsPerInch = 1440;

} // namespace

PageSurface::PageSurface() : font_(QStringLiteral("Arial"))
{
    font_.setPointSizeF(10);
}

double PageSurface::twipsPerPixelX() const
{
    // At 600 dots per inch, one pixel is 1440 / 600 = 2.4 twips.
    return kTwipsPerInch / dotsPerInch().width();
}

double PageSurface::twipsPerPixelY() const
{
    return kTwipsPerInch / dotsPerInch().height();
}

double PageSurface::toPixelsX(double value) const
{
    // Only the twips unit converts anything; in pixels, values pass through unchanged.
    return unit_ == PrintUnit::Twips ? value / twipsPerPixelX() : value;
}

double PageSurface::toPixelsY(double value) const
{
    return unit_ == PrintUnit::Twips ? value / twipsPerPixelY() : value;
}

QPointF PageSurface::toPixels(const QPointF& place) const
{
    return {toPixelsX(place.x()), toPixelsY(place.y())};
}

double PageSurface::fromPixelsX(double pixels) const
{
    return unit_ == PrintUnit::Twips ? pixels * twipsPerPixelX() : pixels;
}

double PageSurface::fromPixelsY(double pixels) const
{
    return unit_ == PrintUnit::Twips ? pixels * twipsPerPixelY() : pixels;
}

double PageSurface::currentX() const
{
    return fromPixelsX(place_.x());
}

double PageSurface::currentY() const
{
    return fromPixelsY(place_.y());
}

void PageSurface::setCurrentX(double x)
{
    place_.setX(toPixelsX(x));
}

void PageSurface::setCurrentY(double y)
{
    place_.setY(toPixelsY(y));
}

void PageSurface::printAtCurrentPlace(const QString& text)
{
    openPage();
    if (!text.isEmpty())
        putText(place_, text);
}

void PageSurface::printText(const QString& text)
{
    printAtCurrentPlace(text);
    // The advance is measured on the surface's own device, so the place moves by the width the
    // text printed with; place_ stays in pixels whatever the unit.
    place_.rx() += QFontMetricsF(font_, &metricsDevice()).horizontalAdvance(text);
}

void PageSurface::printLine(const QString& text)
{
    printAtCurrentPlace(text);
    // Like a line break: X goes back to 0, and Y moves down by the current font's line height.
    place_ = {0, place_.y() + lineHeightPixels()};
}

double PageSurface::lineHeightPixels() const
{
    return QFontMetricsF(font_, &metricsDevice()).height();
}

double PageSurface::textWidth(const QString& text) const
{
    return fromPixelsX(QFontMetricsF(font_, &metricsDevice()).horizontalAdvance(text));
}

double PageSurface::sheetWidthTwips() const
{
    // Always in twips, whatever the unit, unlike printableWidth.
    return paperWidthPixels() * twipsPerPixelX();
}

double PageSurface::printableWidth() const
{
    return fromPixelsX(printableSizePixels().width());
}

double PageSurface::printableHeight() const
{
    return fromPixelsY(printableSizePixels().height());
}

void PageSurface::drawPicture(const QImage& picture, const QRectF& target)
{
    openPage();
    putPicture(picture, QRectF(toPixels(target.topLeft()), toPixels(target.bottomRight())));
}

void PageSurface::drawLine(const QPointF& from, const QPointF& to)
{
    openPage();
    putLine(toPixels(from), toPixels(to));
}

void PageSurface::drawRectangle(const QPointF& corner, const QPointF& opposite)
{
    openPage();
    // normalized() turns corners given in any order into a rectangle with positive width and
    // height.
    putRectangle(QRectF(toPixels(corner), toPixels(opposite)).normalized());
}

void PageSurface::setOrientation(PageOrientation orientation)
{
    orientation_ = orientation;
    putOrientation(orientation);
}

// A new page and a new document both start at the top left corner.
void PageSurface::newPage()
{
    openPage();
    putNewPage();
    place_ = {};
}

void PageSurface::endDocument()
{
    putEndDocument();
    place_ = {};
}

} // namespace formdesk
