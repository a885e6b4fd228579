#pragma once

#include "core/printing/print_output.h"

#include <QDialog>
#include <functional>
#include <memory>

class QLabel;
class QPrinter;
class QPrintPreviewWidget;

namespace formdesk {

// "Print Preview": the pages a print command sends, drawn as they print (the
// same drawing, on a Letter sheet at the printers' resolution) and shown on
// the screen. Its Print button closes it and runs the print command itself,
// with the command's checks and questions. It needs no printer.
class PrintPreview : public QDialog {
    Q_OBJECT
public:
    // `draw` draws every document the command prints, each ended.
    PrintPreview(QWidget* window, const QString& title, PrintOutput::Draw draw,
                 std::function<void()> print);
    ~PrintPreview() override;

    int pageCount() const;

private:
    void drawPages(QPrinter* printer);
    void printPages();

    PrintOutput::Draw draw_;
    std::function<void()> print_;
    std::unique_ptr<QPrinter> printer_;
    QPrintPreviewWidget* pages_;
    QLabel* count_;
};

// Shows a preview over the window, which it blocks until the preview closes;
// the preview goes once closed.
void openPrintPreview(QWidget* window, const QString& title, PrintOutput::Draw draw,
                      std::function<void()> print);

} // namespace formdesk
