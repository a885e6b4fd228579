#pragma once

#include "core/printing/page_surface.h"

#include <QImage>
#include <QSize>
#include <vector>

namespace formdesk {

// A page's resolution and size in printer pixels, upright.
struct PageFormat {
    QSize dotsPerInch;
    QSizeF paperPixels;
    QSizeF printablePixels;

    // US Letter, the whole sheet printable.
    static PageFormat letter(int dotsPerInch);
};

// One item put on a recorded page. Places are printer pixels from the top left
// corner of the printable area.
struct RecordedItem {
    enum class Kind { Text, Picture, Line, Rectangle, NewPage, EndDocument };
    Kind kind = Kind::Text;
    int document = 0; // counted from 0; each end of document starts the next
    int page = 0;     // within its document, counted from 0
    PageOrientation orientation = PageOrientation::Portrait;
    QString text;
    // Text: its top left corner, width and line height; picture: the target;
    // line: from the top left to the bottom right corner; rectangle: itself.
    QRectF place;
    QString fontName;
    double fontPoints = 0;
    bool bold = false;
    QSize pictureSize;
    int penWidth = 0;
};

// A surface that draws nothing and records every item, so that a test can
// check what would be printed and where. It measures text as a page of its
// resolution does.
class RecordingSurface final : public PageSurface {
public:
    explicit RecordingSurface(const PageFormat& format = PageFormat::letter(600));

    const std::vector<RecordedItem>& items() const { return items_; }
    std::vector<RecordedItem> itemsOf(RecordedItem::Kind kind) const;

protected:
    QSizeF dotsPerInch() const override;
    double paperWidthPixels() const override;
    QSizeF printableSizePixels() const override;
    const QPaintDevice& metricsDevice() const override;

    void openPage() override {}
    void putText(const QPointF& topLeft, const QString& text) override;
    void putPicture(const QImage& picture, const QRectF& target) override;
    void putLine(const QPointF& from, const QPointF& to) override;
    void putRectangle(const QRectF& rect) override;
    void putOrientation(PageOrientation orientation) override;
    void putNewPage() override;
    void putEndDocument() override;

private:
    bool landscape() const { return orientation() == PageOrientation::Landscape; }
    RecordedItem item(RecordedItem::Kind kind) const;
    void updateMetricsDevice();

    PageFormat format_;
    QImage metrics_;
    std::vector<RecordedItem> items_;
    int document_ = 0;
    int page_ = 0;
};

} // namespace formdesk
