#pragma once

#include <QObject>
#include <QString>
#include <functional>

namespace formdesk {

class CertificateList;
class CertificatePicker;
class Clock;
class MessageBoxes;
class Sheet;
struct FormDefinition;
struct FormFilling;

// Fills the new form from the application chosen in the certificate picker,
// as the form definition maps it. Everything is read before a box is written:
// when the Form 8710-1 database lacks a table or column the import needs, the
// user is told what is missing and the form stays as it was.
class ApplicationImport : public QObject {
    Q_OBJECT
public:
    // What the import writes besides the sheet: the boxes of the details
    // panel, and whether the office prints the examiner's data, read when
    // needed; and the new form it fills, started before the first box is
    // written (an application never goes into a stored form).
    struct Settings {
        std::function<void(int box, const QString& text)> setDetail;
        std::function<bool()> examinePrint;
        std::function<void()> startNewForm;
    };

    // Imports each application `list` reports chosen.
    ApplicationImport(const FormDefinition& form, CertificateList& list, Sheet& sheet,
                      CertificatePicker& picker, Settings settings, const Clock& clock,
                      MessageBoxes& messages, QObject* parent);

    // Fills the form from the application whose row of AppText is current.
    void importChosen();

private:
    void apply(const FormFilling& filling);
    void tellUnreadable(const QStringList& problems);

    const FormDefinition& form_;
    CertificateList& list_;
    Sheet& sheet_;
    CertificatePicker& picker_;
    Settings settings_;
    const Clock& clock_;
    MessageBoxes& messages_;
};

} // namespace formdesk
