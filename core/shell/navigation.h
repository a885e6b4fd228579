#pragma once

#include <QObject>

namespace formdesk {

class CertificatePicker;
class MessageBoxes;
class RecordWorkflow;

// The Show menu's moves through the stored forms: First Form, Last Form,
// Next and Previous. A new form not yet saved is left only after the user
// agrees; typing in a stored form is dropped without a question.
class Navigation : public QObject {
    Q_OBJECT
public:
    Navigation(RecordWorkflow& workflow, CertificatePicker& picker, MessageBoxes& messages,
               QObject* parent);

    void firstForm();
    void lastForm();
    void nextForm();
    void previousForm();

    // The abandon question before leaving a new form for the last stored
    // one; true when the user agrees (or there is no new form).
    bool mayLeaveNewFormForLast();

private:
    enum class End { First, Last };
    // Runs a command; a database failure (a row the other program removed
    // meanwhile) ends it where it stands instead of leaving the menu's slot.
    template <typename Command> void guarded(Command command);
    void first();
    void last();
    void next();
    void previous();
    bool hasNoRecords() const;
    bool mayAbandon(End towards);
    void moveToEnd(End end);
    void showDisablingPicker();
    void startNewFormAfterTheLast();

    RecordWorkflow& workflow_;
    CertificatePicker& picker_;
    MessageBoxes& messages_;
};

} // namespace formdesk
