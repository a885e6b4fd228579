#include "core/activity/summary_panel.h"

#include "core/platform/fonts.h"
#include "core/platform/placed_widgets.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

namespace formdesk {

namespace {

// A date box without border in its sunken 3D frame.
QLineEdit* dateBox(QWidget* panel, int index, const QString& caption, int left)
{
    constexpr int kInset = 30;
    const QSize box(1785, 420);
    QFrame* well = sunkenWell(panel, QStringLiteral("Text4_%1Frame").arg(index),
                              {left, 1440, box.width() + 2 * kInset, box.height() + 2 * kInset});
    auto* line = new QLineEdit(well);
    line->setObjectName(QStringLiteral("Text4_%1").arg(index));
    line->setAccessibleName(caption);
    line->setFrame(false);
    line->setFont(formFont(13.8));
    placeWidget(*line, {kInset, kInset, box.width(), box.height()});
    placedLabel(panel, caption, left, 1200)->setBuddy(line);
    return line;
}

QPushButton* button(QWidget* panel, int index, const QString& caption, const TwipsRect& at)
{
    return placedButton(panel, QStringLiteral("Command3D2_%1").arg(index), caption, at);
}

// How a sorted list box orders its names: without regard to capitals, and
// names that differ only in capitals in a fixed order.
bool listsBefore(const QString& a, const QString& b)
{
    const int folded = a.compare(b, Qt::CaseInsensitive);
    return folded != 0 ? folded < 0 : a < b;
}

} // namespace

SummaryPanel::SummaryPanel(QWidget* window) : QFrame(window)
{
    // One row of buttons taller than the panel of old, for "Print Preview".
    makeRaisedPanel(*this, QStringLiteral("SSPanel1"), {4296, 1644, 4500, 3651});
    setAccessibleName(QStringLiteral("Print Summary"));
    setAutoFillBackground(true);

    const QString prompt = QStringLiteral("Select Examiner Name");
    QLabel* title = placedLabel(this, prompt, 285, 195);
    examiner_ = new QComboBox(this);
    examiner_->setObjectName(QStringLiteral("Combo2"));
    examiner_->setAccessibleName(prompt);
    examiner_->setEditable(true);
    // A typed name is used as it stands; it does not join the list.
    examiner_->setInsertPolicy(QComboBox::NoInsert);
    placeWidget(*examiner_, {240, 600, 3855, 315});
    title->setBuddy(examiner_);

    from_ = dateBox(this, 0, QStringLiteral("From"), 240);
    to_ = dateBox(this, 1, QStringLiteral("To"), 2280);

    auto* proceed = button(this, 0, QStringLiteral("Continue"), {240, 2280, 1215, 495});
    // Between Continue and Cancel, where it covers nothing of the panel.
    auto* exportPdf = button(this, 2, QStringLiteral("Export as PDF..."), {1515, 2280, 1305, 495});
    auto* cancel = button(this, 1, QStringLiteral("Cancel"), {2880, 2280, 1215, 495});
    // Below Export, the other look at the pages before paper.
    auto* preview = button(this, 3, QStringLiteral("Print Preview"), {1515, 2835, 1305, 495});
    connect(proceed, &QPushButton::clicked, this, &SummaryPanel::continueClicked);
    connect(exportPdf, &QPushButton::clicked, this, &SummaryPanel::exportClicked);
    connect(cancel, &QPushButton::clicked, this, &SummaryPanel::cancelClicked);
    connect(preview, &QPushButton::clicked, this, &SummaryPanel::previewClicked);

    setTabOrder(examiner_, from_);
    setTabOrder(from_, to_);
    setTabOrder(to_, proceed);
    setTabOrder(proceed, exportPdf);
    setTabOrder(exportPdf, cancel);
    setTabOrder(cancel, preview);
    hide();
}

void SummaryPanel::setExaminers(const QStringList& names)
{
    QStringList sorted = names;
    std::sort(sorted.begin(), sorted.end(), listsBefore);
    examiner_->clear();
    examiner_->addItems(sorted);
    if (!sorted.isEmpty())
        examiner_->setCurrentIndex(0);
    else
        examiner_->setEditText(QString());
}

QStringList SummaryPanel::examiners() const
{
    QStringList names;
    for (int i = 0; i < examiner_->count(); ++i)
        names.append(examiner_->itemText(i));
    return names;
}

QString SummaryPanel::examiner() const
{
    return examiner_->currentText();
}

QString SummaryPanel::fromText() const
{
    return from_->text();
}

QString SummaryPanel::toText() const
{
    return to_->text();
}

void SummaryPanel::focusDate(DateBox box)
{
    QLineEdit* line = box == DateBox::From ? from_ : to_;
    line->setFocus(Qt::OtherFocusReason);
    line->selectAll();
}

void SummaryPanel::open()
{
    show();
    raise();
    examiner_->setFocus(Qt::OtherFocusReason);
}

} // namespace formdesk
