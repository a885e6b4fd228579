#pragma once

#include "core/shell/find_form_reader.h"

#include <QDialog>
#include <QTimer>
#include <memory>

class QLabel;
class QLineEdit;
class QTableView;

namespace formdesk {

class FoundFormsList;
class MessageBoxes;
class Navigation;
class RecordWorkflow;
struct FormDefinition;

// Show > Find Form: one search box and the stored forms it finds (name,
// number, date), the list refilled at each key from a copy of the stored
// forms kept on the desk. The copy is read behind the window when the
// dialog first opens, again after this desk's saves and deletions, and
// whenever a check while the dialog shows finds the table changed; the box
// never waits for it. Enter or a double click shows the form chosen as a
// move does; Escape closes.
class FindForm : public QDialog {
    Q_OBJECT
public:
    FindForm(const FormDefinition& form, RecordWorkflow& workflow, Navigation& navigation,
             MessageBoxes& messages, QWidget* parent);
    ~FindForm() override;

    // Shows the dialog with the box's text selected, and brings the copy up
    // to date behind it.
    void start();
    // This desk stored or deleted a form: a copy in use is read again.
    void storedFormsChanged();
    // How the copy's thread opens the forms database (a test holds it up).
    void openFormsWith(FormsCopyReader::Opener open) { reader_.openWith(std::move(open)); }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void build();
    void bringUpToDate();
    void take(std::shared_ptr<const FormsCopy> copy);
    void fail(const DbError& error);
    void find();
    void choose();
    void tellCount();

    const FormDefinition& form_;
    RecordWorkflow& workflow_;
    Navigation& navigation_;
    MessageBoxes& messages_;
    QLineEdit* text_ = nullptr;
    QTableView* view_ = nullptr;
    QLabel* status_ = nullptr;
    FoundFormsList* list_ = nullptr;
    QTimer checks_;
    quint64 readOpening_ = 0; // the forms database's opening the copy is of
    // Last, so that it goes first: its thread has ended before the rest goes.
    FormsCopyReader reader_;
};

} // namespace formdesk
