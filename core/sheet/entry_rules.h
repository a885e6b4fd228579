#pragma once

#include <QObject>
#include <QString>
#include <vector>

class QCheckBox;
class QComboBox;
class QKeyEvent;

namespace formdesk {

class Clock;
class EntryBox;
class MessageBoxes;
class Sheet;
struct EnterStep;
struct FormDefinition;
struct RecordStore;

// The rules of typing in the entry boxes: the Enter walk through the form,
// the date check of date boxes, the mark boxes, the double-click fills, the
// check boxes' focus colours, and the edited mark every keystroke sets.
//
// It watches the entry boxes, the check boxes and the certificate picker as
// an event filter. It consumes only the keys it acts on (Enter outside the
// multi-line boxes, the keys typed into mark boxes); every other event goes on
// to the control and to the other filters as usual.
class EntryRules : public QObject {
    Q_OBJECT
public:
    EntryRules(const FormDefinition& form, Sheet& sheet, QComboBox& picker, RecordStore& store,
               const Clock& clock, MessageBoxes& messages);

signals:
    // The user changed the form: a key typed into an entry box, or a box's
    // text changed by the mouse (paste, cut, drop, a double-click fill).
    void edited();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watchControls();
    void watchTextChanges(EntryBox& box);

    EntryBox* entryBoxOf(const QObject* watched) const;
    int checkBoxOf(const QObject* watched) const;
    bool isPicker(const QObject* watched) const;

    bool keyPressed(QObject* watched, const QKeyEvent& key);
    bool keyInBox(EntryBox& box, const QKeyEvent& key);
    bool enterInBox(EntryBox& box);
    void typeMark(EntryBox& box, const QKeyEvent& key);
    bool passesDateCheck(EntryBox& box);

    void follow(const EnterStep& step);
    void focusBox(int index);
    void focusPicker();

    void doubleClicked(EntryBox& box);
    void fillToday(EntryBox& box);
    void toggleMark(EntryBox& box);
    void fillFromLastRecord();
    std::vector<QString> boxTexts() const;

    void showCheckBoxFocus();
    void checkBoxLostFocus(QCheckBox& check, const QEvent& event);
    static void paintCheckBox(QCheckBox& check, bool focused);
    void keepMark(EntryBox& box);

    const FormDefinition& form_;
    Sheet& sheet_;
    QComboBox& picker_;
    RecordStore& store_;
    const Clock& clock_;
    MessageBoxes& messages_;
};

} // namespace formdesk
