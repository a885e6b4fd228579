#pragma once

#include "core/printing/print_output.h"
#include "core/printing/print_services.h"

#include <QObject>
#include <QString>
#include <functional>

namespace formdesk {

class PrintSurface;
class Sheet;
struct FacePicture;
struct FormDefinition;
struct PrintQuestion;

// The print command `PrintForm` and "Export as PDF...": the form's picture
// twice on a sheet, each copy with the entries over it as they stand on the
// screen, saved or not. A form with a back side prints it as a second job,
// two bare copies, once the user has put the sheet back; a form printed on
// special paper asks for it first; on a printer of the user's own choice the
// questions name it. The PDF file and the print preview hold the same pages
// without the questions.
class FormPrinter : public QObject {
    Q_OBJECT
public:
    // `programFolder` may hold scans of the blank form that print instead
    // of the built-in drawings.
    FormPrinter(const FormDefinition& form, const Sheet& sheet, QString programFolder,
                PrintServices services, QObject* parent);

    void printForm();
    void exportPdf();
    // "Print Preview": the pages in a window of their own over `window`,
    // whose Print button runs `print`, the print command.
    void preview(QWidget* window, std::function<void()> print) const;

private:
    bool confirm(const PrintQuestion& question, const TargetPrinter& printer);
    void drawAll(PrintSurface& surface) const;
    void printFront(PrintSurface& surface) const;
    void printBack(PrintSurface& surface) const;
    QString jobTitle(const QString& side) const;
    QString proposedFileName() const;

    const FormDefinition& form_;
    const Sheet& sheet_;
    QString programFolder_;
    PrintServices services_;
    PrintOutput output_;
};

} // namespace formdesk
