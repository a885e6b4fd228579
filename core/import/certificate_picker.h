#pragma once

#include "core/db/database.h"
#include "core/import/picker_lines.h"
#include "core/sheet/control_events.h"
#include "core/sheet/sheet_picker.h"

#include <QObject>
#include <QString>
#include <functional>
#include <vector>

class QComboBox;

namespace formdesk {

class Sheet;
struct FormDefinition;

// The certificate picker `Combo1` on the sheet: an editable text with a
// drop-down list that keeps its lines in alphabetical order without regard
// to case. Each line carries a 32-bit item number; `ListBookmarks` holds the
// bookmark of the row that item number k stands for.
class CertificatePicker : public QObject, public SheetPicker, public ControlListener {
    Q_OBJECT
public:
    CertificatePicker(const FormDefinition& form, Sheet& sheet);

    static QString prompt() { return QStringLiteral("Enter certificate # or select name"); }

    // The picker's text: what the user typed, the prompt or the chosen line.
    QString text() const;
    void setText(const QString& text);

    // The list. A whole list is sorted once; a single line is added at its
    // alphabetical place. Changing the list keeps the text, the caret and the
    // selection the user has in the picker.
    void clearList();
    void setLines(std::vector<PickerLine> lines);
    void setSortedLines(std::vector<PickerLine> lines);
    void addLine(const QString& text, qint32 itemNumber);
    // An empty list that shows it is being read, until lines are set; the
    // lines it held are returned, to be freed off the window's thread.
    [[nodiscard]] std::vector<PickerLine> showReading();
    bool isReading() const;
    int lineCount() const; // none while reading
    QString lineText(int line) const;
    qint32 itemNumber(int line) const;
    int selectedLine() const; // -1: none
    void selectLine(int line);

    // `ListBookmarks`: re-sized (and so emptied) when the list is filled.
    void resizeBookmarks(int entries);
    void setBookmark(qint32 itemNumber, const Bookmark& mark);
    // The bookmark item number k stands for; nullptr when there is none.
    const Bookmark* bookmark(qint32 itemNumber) const;

    // SheetPicker
    QWidget* widget() const override;
    QWidget* textBox() const override;
    bool isShown() const override;
    void setShown(bool shown) override;
    void setEnabled(bool enabled) override;
    bool isEnabled() const;
    void takeFocus() override;
    bool hasFocus() const;
    void selectText() override;

signals:
    // The user chose a line of the list (with the mouse or the keys).
    void lineChosen(int line);
    // A key was released in the picker (its text may have changed).
    void keyUp();

private:
    void keepingTheEdit(const std::function<void()>& change);
    void keyReleased(const Control& control, const QKeyEvent& key) override;

    Sheet& sheet_;
    PickerLines* lines_;
    QComboBox* combo_;
    std::vector<Bookmark> listBookmarks_;
};

} // namespace formdesk
