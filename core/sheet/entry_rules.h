#pragma once

#include "core/sheet/control_events.h"

#include <QObject>
#include <QString>
#include <vector>

class QCheckBox;
class QFocusEvent;
class QKeyEvent;

namespace formdesk {

class Clock;
class EntryBox;
class FormsTable;
class MessageBoxes;
class Sheet;
struct EnterStep;
struct FormDefinition;

// The rules of typing in the entry boxes: the Enter walk through the form,
// the date check of date boxes, the mark boxes, the double-click fills, the
// check boxes' focus colours, and the edited mark every keystroke sets.
//
// It listens to the entry boxes, the check boxes and the certificate picker.
// It uses up only the keys it acts on (Enter outside the multi-line boxes,
// the keys typed into mark boxes); every other event goes on to the control
// and to the other listeners as usual.
class EntryRules : public QObject, public ControlListener {
    Q_OBJECT
public:
    EntryRules(const FormDefinition& form, Sheet& sheet, FormsTable& forms, const Clock& clock,
               MessageBoxes& messages);

    bool keyPressed(const Control& control, const QKeyEvent& key) override;
    void focusIn(const Control& control, const QFocusEvent& focus) override;
    void focusOut(const Control& control, const QFocusEvent& focus) override;
    void doubleClicked(const Control& control) override;

signals:
    // The user changed the form: a key typed into an entry box, or a box's
    // text changed by the mouse (paste, cut, drop, a double-click fill).
    void edited();

private:
    void watchTextChanges(EntryBox& box);

    bool keyInBox(EntryBox& box, const QKeyEvent& key);
    bool enterInBox(EntryBox& box);
    void typeMark(EntryBox& box, const QKeyEvent& key);
    bool passesDateCheck(EntryBox& box);

    void follow(const EnterStep& step);
    void focusBox(int index);
    void focusPicker();

    void fillToday(EntryBox& box);
    void toggleMark(EntryBox& box);
    void fillFromLastRecord();
    std::vector<QString> boxTexts() const;

    void showCheckBoxFocus();
    static void paintCheckBox(QCheckBox& check, bool focused);
    void keepMark(EntryBox& box);

    const FormDefinition& form_;
    Sheet& sheet_;
    FormsTable& forms_;
    const Clock& clock_;
    MessageBoxes& messages_;
};

} // namespace formdesk
