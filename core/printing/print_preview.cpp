/*
 * Shows a print command's pages in a dialog before anything is printed. The constructor builds a
 * recording-only PDF printer and hands it to a QPrintPreviewWidget. Whenever that widget redraws,
 * it emits paintRequested, which runs drawPages, and drawPages runs the command's draw function on
 * a PainterSurface over that printer. After each redraw, previewChanged refreshes the page count
 * label. The Print button closes the dialog first and then calls the command's print function.
 * openPrintPreview creates the dialog, marks it to be deleted on close and opens it window-modal.
 */
#include "core/printing/print_preview.h"

#include "core/platform/placed_widgets.h"
#include "core/printing/letter_sheet.h"
#include "core/printing/painter_surface.h"
#include "core/printing/printers.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>

namespace formdesk {

namespace {

// The preview's printer only records pages: as a PDF printer it needs no
// printer of the system, and its sheet and resolution are those of every print.
std::unique_ptr<QPrinter> previewPrinter()
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setResolution(kFormPrintDotsPerInch);
    printer->setPageLayout(wholeLetterSheet());
    // Full page makes places count from the sheet's corner rather than from inside the printer's
    // margins, as they do in every print.
    printer->setFullPage(true);
    return printer;
}

QString pagesText(int count)
{
    // An empty drawing reads "0 pages", and 3 reads "3 pages".
    return count == 1 ? QStringLiteral("1 page") : QStringLiteral("%1 pages").arg(count);
}

} // namespace

PrintPreview::PrintPreview(QWidget* window, const QString& title, PrintOutput::Draw draw,
                           std::function<void()> print)
    : QDialog(window), draw_(std::move(draw)), print_(std::move(print)), printer_(previewPrinter())
{
    setObjectName(QStringLiteral("PrintPreview"));
    setWindowTitle(QStringLiteral("Print Preview - %1").arg(title));
    setAccessibleName(windowTitle());

    count_ = new QLabel(this);
    count_->setObjectName(QStringLiteral("PreviewPageCount"));
    // The widget draws onto the dialog's own printer, so printer_ has to exist before this line.
    pages_ = new QPrintPreviewWidget(printer_.get(), this);
    pages_->setObjectName(QStringLiteral("PreviewPages"));
    pages_->setAccessibleName(QStringLiteral("Pages"));
    pages_->setViewMode(QPrintPreviewWidget::AllPagesView);
    // Each updatePreview, zoom-independent, emits paintRequested and redraws every page from the
    // command's draw function.
    connect(pages_, &QPrintPreviewWidget::paintRequested, this, &PrintPreview::drawPages);
    connect(pages_, &QPrintPreviewWidget::previewChanged, this,
            [this] { count_->setText(pagesText(pages_->pageCount())); });

    auto* printButton = namedButton(this, QStringLiteral("PreviewPrint"), QStringLiteral("&Print"));
    auto* zoomIn = namedButton(this, QStringLiteral("PreviewZoomIn"), QStringLiteral("Zoom &In"));
    auto* zoomOut =
        namedButton(this, QStringLiteral("PreviewZoomOut"), QStringLiteral("Zoom &Out"));
    auto* whole =
        namedButton(this, QStringLiteral("PreviewWholePages"), QStringLiteral("&Whole Pages"));
    auto* closeButton = namedButton(this, QStringLiteral("PreviewClose"), QStringLiteral("&Close"));
    connect(printButton, &QPushButton::clicked, this, &PrintPreview::printPages);
    // With pages_ as the context object, these connections end when the widget is destroyed.
    connect(zoomIn, &QPushButton::clicked, pages_, [this] { pages_->zoomIn(); });
    connect(zoomOut, &QPushButton::clicked, pages_, [this] { pages_->zoomOut(); });
    connect(whole, &QPushButton::clicked, pages_, [this] { pages_->fitInView(); });
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(printButton);
    buttons->addWidget(zoomIn);
    buttons->addWidget(zoomOut);
    buttons->addWidget(whole);
    buttons->addStretch();
    buttons->addWidget(count_);
    buttons->addStretch();
    buttons->addWidget(closeButton);
    auto* column = new QVBoxLayout(this);
    column->addLayout(buttons);
    column->addWidget(pages_, 1);
    // Enter prints, and the focus starts on Print.
    printButton->setDefault(true);
    printButton->setFocus(Qt::OtherFocusReason);

    // Drawn now, so that the count shows with the pages.
    pages_->updatePreview();
    // Fitting comes after the drawing, so the view fits the pages that now exist.
    pages_->fitInView();
}

PrintPreview::~PrintPreview() = default;

int PrintPreview::pageCount() const
{
    return pages_->pageCount();
}

// Each end of a document starts the next page, as in a PDF file.
void PrintPreview::drawPages(QPrinter* printer)
{
    // The draw function may end several documents; here all of them run on as pages of one preview
    // rather than separate outputs.
    PainterSurface surface(*printer, PainterSurface::DocumentEnd::StartsPage);
    draw_(surface);
    surface.finish();
}

// The preview goes first: the command's questions then stand over the window.
void PrintPreview::printPages()
{
    // The function is copied into a local first, so the call does not depend on the dialog's
    // members after accept has closed it; openPrintPreview sets it to be deleted on close.
    const std::function<void()> print = print_;
    accept();
    print();
}

void openPrintPreview(QWidget* window, const QString& title, PrintOutput::Draw draw,
                      std::function<void()> print)
{
    auto* preview = new PrintPreview(window, title, std::move(draw), std::move(print));
    preview->setAttribute(Qt::WA_DeleteOnClose);
    // Without a window the dialog keeps its own size; otherwise it takes 90% of the window, so an
    // 1000 by 800 window gives a preview of 900 by 720.
    if (window)
        preview->resize(window->size() * 9 / 10);
    // open returns at once; the dialog blocks only its parent window.
    preview->open();
}

} // namespace formdesk
