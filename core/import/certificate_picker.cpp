#include "core/import/certificate_picker.h"

#include "core/definition/form_definition.h"
#include "core/platform/fonts.h"
#include "core/sheet/sheet.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>

namespace formdesk {

CertificatePicker::CertificatePicker(const FormDefinition& form, Sheet& sheet)
    : QObject(&sheet), sheet_(sheet), lines_(new PickerLines(this)),
      combo_(new QComboBox(sheet.picture()))
{
    setObjectName(QStringLiteral("CertificatePicker"));
    combo_->setObjectName(QStringLiteral("Combo1"));
    combo_->setAccessibleName(QStringLiteral("Certificate picker"));
    combo_->setEditable(true);
    combo_->setInsertPolicy(QComboBox::NoInsert);
    combo_->setModel(lines_);
    // The typed text is the user's own (a certificate number): no completion
    // puts a line's text into it.
    combo_->setCompleter(nullptr);
    // A list of many thousand lines: its size comes from the box, not from
    // measuring every line, and the drop-down takes every line as one high.
    combo_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    if (auto* list = qobject_cast<QListView*>(combo_->view()))
        list->setUniformItemSizes(true);
    combo_->setFont(formFont(form.windowFontPoints));
    // A line counts as chosen when the user picks it, not when the program
    // or the typed text changes the current line.
    connect(combo_, &QComboBox::activated, this, &CertificatePicker::lineChosen);
    sheet.setPicker(*this);
    sheet.listen(*this);
}

void CertificatePicker::keyReleased(const Control& control, const QKeyEvent&)
{
    if (control.isPicker())
        emit keyUp();
}

QString CertificatePicker::text() const
{
    return combo_->currentText();
}

void CertificatePicker::setText(const QString& text)
{
    combo_->setEditText(text);
}

// Changing the list leaves the text the user sees as it was.
void CertificatePicker::clearList()
{
    const QString shown = text();
    lines_->clear();
    setText(shown);
}

void CertificatePicker::setLines(std::vector<PickerLine> lines)
{
    const QString shown = text();
    lines_->setLines(std::move(lines));
    setText(shown);
}

void CertificatePicker::addLine(const QString& text, qint32 itemNumber)
{
    const QString shown = this->text();
    lines_->addLine({text, itemNumber});
    setText(shown);
}

int CertificatePicker::lineCount() const
{
    return lines_->rowCount();
}

QString CertificatePicker::lineText(int line) const
{
    return lines_->line(line).text;
}

qint32 CertificatePicker::itemNumber(int line) const
{
    return lines_->line(line).itemNumber;
}

int CertificatePicker::selectedLine() const
{
    return combo_->currentIndex();
}

void CertificatePicker::selectLine(int line)
{
    combo_->setCurrentIndex(line);
}

void CertificatePicker::resizeBookmarks(int entries)
{
    listBookmarks_.assign(static_cast<size_t>(std::max(entries, 0)), Bookmark{});
}

void CertificatePicker::setBookmark(qint32 itemNumber, const Bookmark& mark)
{
    if (itemNumber >= 0 && static_cast<size_t>(itemNumber) < listBookmarks_.size())
        listBookmarks_[static_cast<size_t>(itemNumber)] = mark;
}

const Bookmark* CertificatePicker::bookmark(qint32 itemNumber) const
{
    if (itemNumber < 0 || static_cast<size_t>(itemNumber) >= listBookmarks_.size())
        return nullptr;
    return &listBookmarks_[static_cast<size_t>(itemNumber)];
}

QWidget* CertificatePicker::widget() const
{
    return combo_;
}

QWidget* CertificatePicker::textBox() const
{
    return combo_->lineEdit();
}

bool CertificatePicker::isShown() const
{
    return !combo_->isHidden();
}

void CertificatePicker::setShown(bool shown)
{
    combo_->setVisible(shown);
}

void CertificatePicker::setEnabled(bool enabled)
{
    combo_->setEnabled(enabled);
}

bool CertificatePicker::isEnabled() const
{
    return combo_->isEnabled();
}

void CertificatePicker::takeFocus()
{
    combo_->setFocus(Qt::OtherFocusReason);
}

bool CertificatePicker::hasFocus() const
{
    return combo_->hasFocus();
}

void CertificatePicker::selectText()
{
    if (QLineEdit* line = combo_->lineEdit())
        line->selectAll();
}

} // namespace formdesk
