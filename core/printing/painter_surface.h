#pragma once

#include "core/printing/page_surface.h"

#include <memory>

class QImage;
class QPagedPaintDevice;
class QPainter;

namespace formdesk {

// Draws with a painter on a printer, a PDF writer or an image. Text is black, its top
// left corner at the current position.
class PainterSurface final : public PageSurface {
public:
    // What the end of a document does on a printer: end the print job, or,
    // where several documents go into one file, start the next page.
    enum class DocumentEnd { EndsJob, StartsPage };

    // The first output starts the print job; the end of the document sends it
    // (or only starts a new page, see DocumentEnd).
    // Places are measured from the page layout's paint rectangle, which is
    // the whole sheet in full page mode.
    explicit PainterSurface(QPagedPaintDevice& printer,
                            DocumentEnd documentEnd = DocumentEnd::EndsJob);
    // The whole image is the printable area and its dots per metre are the
    // resolution. The image holds one page: a new page paints it white.
    explicit PainterSurface(QImage& image);
    ~PainterSurface() override;

    PainterSurface(const PainterSurface&) = delete;
    PainterSurface& operator=(const PainterSurface&) = delete;

    // True once the device could not be drawn on (a print job that could not
    // start or finish). Nothing is drawn after that.
    bool hasFailed() const { return failed_; }
    // Ends the print job, if one is open. False once anything failed.
    bool finish();

protected:
    QSizeF dotsPerInch() const override;
    double paperWidthPixels() const override;
    QSizeF printableSizePixels() const override;
    const QPaintDevice& metricsDevice() const override;

    void openPage() override;
    void putText(const QPointF& topLeft, const QString& text) override;
    void putPicture(const QImage& picture, const QRectF& target) override;
    void putLine(const QPointF& from, const QPointF& to) override;
    void putRectangle(const QRectF& rect) override;
    void putOrientation(PageOrientation orientation) override;
    void putNewPage() override;
    void putEndDocument() override;

private:
    bool painting() const;
    void usePen();

    QPaintDevice& device_;
    QPagedPaintDevice* printer_ = nullptr;
    QImage* image_ = nullptr;
    std::unique_ptr<QPainter> painter_;
    DocumentEnd documentEnd_ = DocumentEnd::EndsJob;
    bool pageBreakDue_ = false; // a document ended; the next output starts a page
    bool failed_ = false;
};

} // namespace formdesk
