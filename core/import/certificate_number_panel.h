#pragma once

#include <QFrame>
#include <QString>
#include <functional>

class QLineEdit;
class QPushButton;

namespace formdesk {

class MessageBoxes;
class Recordset;

// The forms table's column of the certificate number, which the panel
// searches.
inline const QString kCertificateNumberColumn = QStringLiteral("Txt(1)");

// The certificate-number panel `Panel3D1` on the main window: the user types
// a certificate number into `Text2` and the panel finds the first stored form
// whose `Txt(1)` is that number. Dashes are never part of the number: Enter
// and leaving the box take them out. Hidden until opened; either button hides
// it again.
class CertificateNumberPanel : public QFrame {
    Q_OBJECT
public:
    // The forms record set in use when a search runs; nullptr when there is
    // no forms database.
    using FormsRecordset = std::function<Recordset*()>;

    CertificateNumberPanel(QWidget* parent, MessageBoxes& messages, FormsRecordset forms);

    // Shows the panel above the window's other controls with the focus in
    // the number box.
    void open();

signals:
    // A search made a form with the number the current record of the forms
    // record set; the window shows it.
    void found();

private:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void removeDashes();
    void search();

    MessageBoxes& messages_;
    FormsRecordset forms_;
    QLineEdit* number_;
    QPushButton* search_;
    QPushButton* cancel_;
};

} // namespace formdesk
