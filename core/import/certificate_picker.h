#pragma once

#include <QObject>
#include <QString>

class QComboBox;
class QWidget;

namespace formdesk {

class Sheet;
struct RecordStore;
struct FormDefinition;

// The certificate picker `Combo1` on the sheet, and the filling of its list.
class CertificatePicker : public QObject {
    Q_OBJECT
public:
    CertificatePicker(const FormDefinition& form, Sheet& sheet);

    QComboBox* combo() const { return combo_; }

    // Opens the forms record set anew, refills the list and empties the boxes.
    // Without a forms database there is no record set; the boxes are emptied.
    void loadCertificateList(RecordStore& store);

    static QString prompt() { return QStringLiteral("Enter certificate # or select name"); }

private:
    Sheet& sheet_;
    QComboBox* combo_;
};

} // namespace formdesk
