#include "core/printing/form_printer.h"

#include "core/definition/form_definition.h"
#include "core/platform/clock.h"
#include "core/platform/dates.h"
#include "core/platform/message_box.h"
#include "core/printing/form_printing.h"
#include "core/printing/print_layout.h"
#include "core/printing/print_preview.h"
#include "core/printing/sheet_capture.h"
#include "core/sheet/face_picture.h"
#include "core/sheet/sheet.h"

namespace formdesk {

FormPrinter::FormPrinter(const FormDefinition& form, const Sheet& sheet, QString programFolder,
                         PrintServices services, QObject* parent)
    : QObject(parent), form_(form), sheet_(sheet), programFolder_(std::move(programFolder)),
      services_(services),
      output_(services.printers, services.messages, services.files, form.caption)
{
    setObjectName(QStringLiteral("FormPrinter"));
}

// A printer of the user's own choice is named below the question, so that
// the paper goes into the right one.
bool FormPrinter::confirm(const PrintQuestion& question, const TargetPrinter& printer)
{
    QString text = question.text;
    if (printer.chosen)
        text += QStringLiteral("\nPrinter: %1").arg(printer.name);
    return services_.messages.ask(text, question.title, Buttons::OkCancel, Icon::None) ==
           Answer::Ok;
}

// The face is drawn at the copy's size in printer pixels, so that it prints
// as sharp as the printer can.
void FormPrinter::printFront(PrintSurface& surface) const
{
    const PrinterGeometry printer = measurePrinter(surface);
    const QImage face = renderFaceAt(form_.front, programFolder_, copyRect(printer, 0).size());
    printPage(layOutFrontPage(form_, captureSheet(sheet_, face), printer), surface);
}

void FormPrinter::printBack(PrintSurface& surface) const
{
    const PrinterGeometry printer = measurePrinter(surface);
    const QImage back = renderFaceAt(*form_.back, programFolder_, copyRect(printer, 0).size());
    printPage(layOutBackPage(back, printer), surface);
}

QString FormPrinter::jobTitle(const QString& side) const
{
    return form_.back ? QStringLiteral("%1 %2").arg(form_.caption, side) : form_.caption;
}

void FormPrinter::printForm()
{
    const std::optional<TargetPrinter> printer = output_.printerOr([this] { exportPdf(); });
    if (!printer)
        return;
    if (form_.print.beforeFront && !confirm(*form_.print.beforeFront, *printer))
        return;
    if (!output_.print(printer->name, jobTitle(QStringLiteral("front")),
                       [this](PrintSurface& surface) { printFront(surface); }))
        return;
    if (!form_.back)
        return;
    if (form_.print.beforeBack && !confirm(*form_.print.beforeBack, *printer))
        return;
    output_.print(printer->name, jobTitle(QStringLiteral("back")),
                  [this](PrintSurface& surface) { printBack(surface); });
}

// Every side the print command prints, one document after the other.
void FormPrinter::drawAll(PrintSurface& surface) const
{
    printFront(surface);
    if (form_.back)
        printBack(surface);
}

void FormPrinter::exportPdf()
{
    output_.savePdf(proposedFileName(), form_.caption,
                    [this](PrintSurface& surface) { drawAll(surface); });
}

void FormPrinter::preview(QWidget* window, std::function<void()> print) const
{
    openPrintPreview(
        window, form_.caption, [this](PrintSurface& surface) { drawAll(surface); },
        std::move(print));
}

// The form, the applicant and the form's date (today when the date box
// holds no date): "Form 8060-4 JANE DOE 12-12-2026".
QString FormPrinter::proposedFileName() const
{
    const QDate today = services_.clock.today();
    QString date = formatDate(today);
    if (sheet_.hasBox(form_.todayBox))
        date = reformatDate(sheet_.box(form_.todayBox).text(), today).value_or(date);
    QStringList parts{form_.caption};
    if (sheet_.hasBox(form_.nameBox))
        parts << sheet_.box(form_.nameBox).text().trimmed();
    parts << date;
    parts.removeAll(QString());
    return parts.join(QLatin1Char(' '));
}

} // namespace formdesk
