#pragma once

#include <QObject>

class QComboBox;

namespace formdesk {

class Clock;
class MessageBoxes;
class Sheet;
struct FormDefinition;
struct RecordStore;

// The rules of typing in the entry boxes: the Enter walk through the form,
// the date check of date boxes, the mark boxes, the double-click fills, the
// check boxes' focus colours, and the edited mark every keystroke sets.
class EntryRules : public QObject {
    Q_OBJECT
public:
    EntryRules(const FormDefinition& form, Sheet& sheet, QComboBox& picker, RecordStore& store,
               const Clock& clock, MessageBoxes& messages);

signals:
    // A key was typed into an entry box.
    void edited();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    const FormDefinition& form_;
    Sheet& sheet_;
    QComboBox& picker_;
    RecordStore& store_;
    const Clock& clock_;
    MessageBoxes& messages_;
};

} // namespace formdesk
