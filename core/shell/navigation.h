#pragma once

#include <QObject>

namespace formdesk {

class CertificateList;
class CertificatePicker;
class MessageBoxes;
class RecordWorkflow;

// The Show menu's moves through the stored forms: First Form, Last Form,
// Next and Previous. A new form not yet saved is left only after the user
// agrees; typing in a stored form is dropped without a question.
class Navigation : public QObject {
    Q_OBJECT
public:
    Navigation(RecordWorkflow& workflow, CertificatePicker& picker, CertificateList& list,
               MessageBoxes& messages, QObject* parent);

    // Each throws the engine's error when the forms cannot be read (the
    // office server out of reach); the record set then stays on the form
    // the boxes show, and the flags as they were.
    void firstForm();
    void lastForm();
    void nextForm();
    void previousForm();

    // By Certificate #: true when the search may open. Not with an empty
    // table; from a new form only after the abandon question, which leaves
    // the new-form state as it is.
    bool maySearchByCertificate();

    // Find Form's choice: shows the stored form of `key` as a move shows
    // it, after the abandon question when a new form is in the boxes. A form
    // deleted meanwhile is told. Returns whether the form is shown. Throws
    // as the moves do.
    bool showFound(qint64 key);

private:
    enum class End { First, Last };
    // Runs a command; rows another program removed meanwhile end it where it
    // stands. Other failures are thrown, the record set unmoved.
    template <typename Command> void guarded(Command command);
    void first();
    void last();
    enum class Step { Next, Previous };
    void step(Step direction);
    bool hasNoRecords() const;
    bool askAbandon(const QString& text);
    bool askAbandon(End towards);
    bool mayAbandon(End towards);
    void moveToEnd(End end);
    bool showDisablingPicker();
    void leaveNewFormForTheLast();
    void startNewFormAfterTheLast();

    RecordWorkflow& workflow_;
    CertificatePicker& picker_;
    CertificateList& list_;
    MessageBoxes& messages_;
};

} // namespace formdesk
