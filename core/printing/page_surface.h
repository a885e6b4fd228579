#pragma once

#include "core/printing/print_surface.h"

#include <QFont>
#include <QSizeF>

class QPaintDevice;

namespace formdesk {

// What every surface does alike: the unit, the current position, the font, the
// pen width and the orientation, with places kept in printer pixels. A
// subclass tells the page's size and resolution and puts each item on it, so
// that a recording and a real page place every item the same.
class PageSurface : public PrintSurface {
public:
    void setUnit(PrintUnit unit) final { unit_ = unit; }
    PrintUnit unit() const final { return unit_; }

    double currentX() const final;
    double currentY() const final;
    void setCurrentX(double x) final;
    void setCurrentY(double y) final;

    void printText(const QString& text) final;
    void printLine(const QString& text) final;

    void setFontName(const QString& family) final { font_.setFamily(family); }
    void setFontSize(double points) final { font_.setPointSizeF(points); }
    void setFontBold(bool bold) final { font_.setBold(bold); }
    double textWidth(const QString& text) const final;

    double sheetWidthTwips() const final;
    double printableWidth() const final;
    double printableHeight() const final;
    double twipsPerPixelX() const final;
    double twipsPerPixelY() const final;

    void drawPicture(const QImage& picture, const QRectF& target) final;
    void drawLine(const QPointF& from, const QPointF& to) final;
    void drawRectangle(const QPointF& corner, const QPointF& opposite) final;
    void setPenWidth(int pixels) final { penWidth_ = pixels; }

    void setOrientation(PageOrientation orientation) final;
    void newPage() final;
    void endDocument() final;

    const QFont& font() const { return font_; }
    int penWidth() const { return penWidth_; }
    PageOrientation orientation() const { return orientation_; }
    // How far a printed line moves the position down, in printer pixels.
    double lineHeightPixels() const;

protected:
    PageSurface();

    // The page in printer pixels, for the orientation in force.
    virtual QSizeF dotsPerInch() const = 0;
    virtual double paperWidthPixels() const = 0;
    virtual QSizeF printableSizePixels() const = 0;
    // Text is measured as it will be drawn: on the device at its resolution.
    virtual const QPaintDevice& metricsDevice() const = 0;

    // Each item in printer pixels, in the current font and pen width.
    virtual void openPage() = 0;
    virtual void putText(const QPointF& topLeft, const QString& text) = 0;
    virtual void putPicture(const QImage& picture, const QRectF& target) = 0;
    virtual void putLine(const QPointF& from, const QPointF& to) = 0;
    virtual void putRectangle(const QRectF& rect) = 0;
    virtual void putOrientation(PageOrientation orientation) = 0;
    virtual void putNewPage() = 0;
    virtual void putEndDocument() = 0;

private:
    double toPixelsX(double value) const;
    double toPixelsY(double value) const;
    QPointF toPixels(const QPointF& place) const;
    double fromPixelsX(double pixels) const;
    double fromPixelsY(double pixels) const;
    void printAtCurrentPlace(const QString& text);

    PrintUnit unit_ = PrintUnit::Twips;
    QPointF place_; // printer pixels
    QFont font_;
    int penWidth_ = 1;
    PageOrientation orientation_ = PageOrientation::Portrait;
};

} // namespace formdesk
