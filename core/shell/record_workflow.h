#pragma once

#include "core/db/forms_table.h"
#include "core/db/whole_file_check.h"

#include <QObject>
#include <functional>
#include <memory>
#include <optional>

namespace formdesk {

class CertificatePicker;
class ConfigStore;
class LoadSteps;
class MessageBoxes;
class Sheet;
class SheetLayout;
struct FormDefinition;

// The record workflow of the window: the forms database and its record set
// over `Certificates`, the flags `NewFormFlag` and `EditedFlag`, showing the
// current record, and the databases that start-up opens.
class RecordWorkflow : public QObject, public FormsTable {
    Q_OBJECT
public:
    RecordWorkflow(const FormDefinition& form, ConfigStore& config, Sheet& sheet,
                   CertificatePicker& picker, SheetLayout& layout, MessageBoxes& messages,
                   QObject* parent);
    ~RecordWorkflow() override;

    // Start-up's database steps: the forms database and the office
    // configuration (and, for a form that shares it, the data folder's set-up
    // table); ends in the new-form state.
    void load(LoadSteps& steps);

    // The forms database is checked whole behind the window once it is open.
    // Damage found is handed to `repair` on the window's thread, before
    // anything writes to the file: beforeWriting() waits for the check.
    void whenDamageFound(std::function<void(const DbError&)> repair)
    {
        repair_ = std::move(repair);
    }
    void checkWholeFileWith(WholeFileCheck::Checker check);
    bool checkingWholeFile() const { return wholeFileCheck_.pending(); }
    void beforeWriting() { wholeFileCheck_.finish(); }
    // After a repair: the forms database opened anew and checked whole, and
    // its record set over the table, standing on the form shown if its row
    // is still there (else the boxes hold a new form). Throws as opening it
    // at start-up does.
    void reopenRepaired();
    // The forms database could not be repaired: nothing is read from it or
    // written to it any more.
    void closeForms();

    // The forms database; nullptr when it could not be opened.
    const Database* formsDatabase() const { return formsDatabase_.get(); }
    Database* formsDatabase() { return formsDatabase_.get(); }
    // The forms record set; nullptr when there is none.
    Recordset* forms() const { return forms_.get(); }

    // A new form not yet stored; a key typed since the last save (1 or 0).
    bool newFormFlag() const { return newFormFlag_; }
    bool editedFlag() const { return editedFlag_; }
    void setNewFormFlag(bool value) { newFormFlag_ = value; }
    void setEditedFlag(bool value) { editedFlag_ = value; }
    // Whether leaving now would lose a new or edited form.
    bool hasUnsavedWork() const { return newFormFlag_ || editedFlag_; }

    // `ShowRecord`: shows the current record of the forms record set. The
    // record is read whole first; when it cannot be read the boxes keep what
    // they show and the user is told. Returns whether it was shown.
    bool showRecord();

    // A record write completed: the boxes show the stored form the record set
    // stands on, and neither flag is set.
    void formSaved();

    // The boxes hold a new form from here on, so that a save adds it. A
    // stored form shown is left and its boxes emptied; a new form keeps what
    // it holds.
    void startNewForm();

    // FormsTable
    std::unique_ptr<Recordset> openSeparately() override;
    Recordset* reopen() override;
    Recordset* records() override { return forms_.get(); }
    QString databasePath() const override;

    // Shows the stored form a move of the forms record set landed on: the
    // form shown is then a stored one, and a save changes it instead of
    // adding it again. When it cannot be read, boxes, record set and flags
    // still tell the same form: a stored form shown before stays current,
    // and anything else stays a new form. Returns whether it was shown.
    bool showStoredForm();

    // Makes the stored form of `key` the current record (Bookmark::key, as
    // any set over the table gives it); a form stored since the set was
    // opened is reached through a set opened anew, standing as the old one
    // stood until then. False when no row has the key any more. Throws when
    // the forms cannot be read.
    bool moveToStoredRow(qint64 key);

    // Counts the openings of the forms database: another count means
    // another file (a repaired one) or none.
    quint64 formsOpenings() const { return formsOpenings_; }

private:
    void standOnShownRow(const std::optional<Bookmark>& shown);
    void openSharedOffice(LoadSteps& steps);
    void checkFormsTable();
    void tellUnreadable(const QString& why);
    void keepTheShownForm();

    const FormDefinition& form_;
    ConfigStore& config_;
    Sheet& sheet_;
    CertificatePicker& picker_;
    SheetLayout& layout_;
    MessageBoxes& messages_;
    std::unique_ptr<Database> formsDatabase_;
    std::unique_ptr<Recordset> forms_;
    bool newFormFlag_ = false;
    bool editedFlag_ = false;
    quint64 formsOpenings_ = 0;
    // The row of the stored form the boxes show, while they show one.
    std::optional<Bookmark> shownRow_;
    std::function<void(const DbError&)> repair_;
    // Last, so that it goes first: the check has ended before the rest goes.
    WholeFileCheck wholeFileCheck_{*this};
};

} // namespace formdesk
