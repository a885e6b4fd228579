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

// The list may change while the user types into the picker (a list read in
// the background arrives): what the user sees and is typing stays as it was.
void CertificatePicker::keepingTheEdit(const std::function<void()>& change)
{
    QLineEdit* edit = combo_->lineEdit();
    const QString shown = text();
    const int caret = edit->cursorPosition();
    const int selected = edit->selectionStart();
    const int selectedLength = edit->selectedText().size();
    change();
    if (text() != shown)
        setText(shown);
    if (selected < 0) {
        edit->setCursorPosition(caret);
    } else if (caret == selected) { // selected leftwards: the caret at its start
        edit->setSelection(selected + selectedLength, -selectedLength);
    } else {
        edit->setSelection(selected, selectedLength);
    }
}

void CertificatePicker::clearList()
{
    keepingTheEdit([this] { lines_->clear(); });
}

void CertificatePicker::setLines(std::vector<PickerLine> lines)
{
    keepingTheEdit([this, &lines] { lines_->setLines(std::move(lines)); });
}

void CertificatePicker::setSortedLines(std::vector<PickerLine> lines)
{
    keepingTheEdit([this, &lines] { lines_->setSortedLines(std::move(lines)); });
}

void CertificatePicker::addLine(const QString& text, qint32 itemNumber)
{
    keepingTheEdit([this, &text, itemNumber] { lines_->addLine({text, itemNumber}); });
}

std::vector<PickerLine> CertificatePicker::showReading()
{
    std::vector<PickerLine> held;
    keepingTheEdit([this, &held] { held = lines_->showReading(); });
    return held;
}

bool CertificatePicker::isReading() const
{
    return lines_->isReading();
}

int CertificatePicker::lineCount() const
{
    return lines_->lineCount();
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
