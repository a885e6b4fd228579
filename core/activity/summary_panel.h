#pragma once

#include <QFrame>
#include <QStringList>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace formdesk {

// The selection panel `SSPanel1` of the activity summary: the examiner
// (`Combo2`, chosen from the list or typed), the span of exam dates From
// (`Text4(0)`) and To (`Text4(1)`), typed freely, and the buttons Continue
// (`Command3D2(0)`), Cancel (`Command3D2(1)`), "Export as PDF..."
// (`Command3D2(2)`) and "Print Preview" (`Command3D2(3)`). Hidden until
// opened; the buttons only tell, the summary decides what happens.
class SummaryPanel : public QFrame {
    Q_OBJECT
public:
    // On the window, at its place in twips.
    explicit SummaryPanel(QWidget* window);

    // The examiners in the list, sorted as the list sorts itself: by name
    // without regard to capitals, names differing only in capitals kept
    // apart. The first is chosen; an empty list leaves the name empty.
    void setExaminers(const QStringList& names);
    QStringList examiners() const;

    QString examiner() const;
    QString fromText() const;
    QString toText() const;

    enum class DateBox { From, To };
    // The focus to the date box, its text selected, so that it can be typed over.
    void focusDate(DateBox box);

    // Shows the panel above the window's other controls, the focus in the name.
    void open();

signals:
    void continueClicked();
    void cancelClicked();
    void exportClicked();
    void previewClicked();

private:
    QComboBox* examiner_;
    QLineEdit* from_;
    QLineEdit* to_;
};

} // namespace formdesk
