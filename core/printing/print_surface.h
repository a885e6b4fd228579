#pragma once

#include <QPointF>
#include <QRectF>
#include <QString>

class QImage;

namespace formdesk {

enum class PrintUnit { Pixels, Twips };
enum class PageOrientation { Portrait, Landscape };

// A printer page as form printing and the activity report draw on it. Places
// are in the current unit, measured from the top left corner of the printable
// area; the current position is where the next text starts (its top left).
class PrintSurface {
public:
    virtual ~PrintSurface() = default;

    virtual void setUnit(PrintUnit unit) = 0;
    virtual PrintUnit unit() const = 0;

    virtual double currentX() const = 0;
    virtual double currentY() const = 0;
    virtual void setCurrentX(double x) = 0;
    virtual void setCurrentY(double y) = 0;

    // Prints at the current position and leaves the position after the text.
    // Any output, an empty text too, opens the page.
    virtual void printText(const QString& text) = 0;
    // Prints at the current position, then moves to the left edge one line
    // height of the current font lower.
    virtual void printLine(const QString& text) = 0;

    virtual void setFontName(const QString& family) = 0;
    virtual void setFontSize(double points) = 0;
    virtual void setFontBold(bool bold) = 0;
    // The width of the text in the current font, in the current unit.
    virtual double textWidth(const QString& text) const = 0;

    // The whole sheet's width in twips, unprintable margins included.
    virtual double sheetWidthTwips() const = 0;
    // The printable area in the current unit.
    virtual double printableWidth() const = 0;
    virtual double printableHeight() const = 0;
    virtual double twipsPerPixelX() const = 0;
    virtual double twipsPerPixelY() const = 0;

    // Draws the picture stretched into the rectangle.
    virtual void drawPicture(const QImage& picture, const QRectF& target) = 0;
    virtual void drawLine(const QPointF& from, const QPointF& to) = 0;
    // The outline of the rectangle between two corners.
    virtual void drawRectangle(const QPointF& corner, const QPointF& opposite) = 0;
    // Lines and outlines are drawn this many printer pixels wide.
    virtual void setPenWidth(int pixels) = 0;

    // Set before anything is drawn on the page.
    virtual void setOrientation(PageOrientation orientation) = 0;
    virtual void newPage() = 0;
    // Sends the document to the printer; the next output starts a new one.
    virtual void endDocument() = 0;
};

} // namespace formdesk
