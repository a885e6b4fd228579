#pragma once

#include "core/db/database.h"
#include "core/import/background_list_reader.h"
#include "core/import/line_padding.h"

#include <QFont>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace formdesk {

class CertificatePicker;
class FormsTable;
class BackgroundNews;
class Sheet;
class SheetLayout;
struct FormDefinition;
struct PickerLine;

// The Form 8710-1 program's database and the four record sets of it that the
// imports read; kept from one filling of the list to the next.
struct ApplicationTables {
    std::unique_ptr<Database> database;
    std::unique_ptr<Recordset> appText;
    std::unique_ptr<Recordset> appText2;
    std::unique_ptr<Recordset> appChks;
    std::unique_ptr<Recordset> appChks2;
};

// The link to the Form 8710-1 program's data, read anew each time it is
// needed (the set-up dialog may change it at any time).
struct Form8710Link {
    std::function<bool()> on;        // Kestmore set and a Form 8710-1 folder given
    std::function<QString()> folder; // ending in "/"
};

// What the certificate picker lists and what choosing a line does. With the
// link on, the list holds the applications of the Form 8710-1 database; with
// it off, the forms stored in this program's own table. The rows are read on
// a thread of their own, so that the window works while a long list is read;
// a line is chosen only from a list read whole.
class CertificateList : public QObject {
    Q_OBJECT
public:
    enum class Source { None, Applications, StoredForms };

    CertificateList(const FormDefinition& form, Sheet& sheet, CertificatePicker& picker,
                    FormsTable& forms, const SheetLayout& layout, Form8710Link link,
                    BackgroundNews& news, const QFont& windowFont, QObject* parent);
    ~CertificateList() override;

    // `LoadCertificateList`: opens the forms record set anew, shows the
    // prompt, empties the entry boxes and starts reading the list from the
    // source the link names; the list comes when it is read (listRead), in
    // place of a list still being read. A step that fails is passed over; a
    // Form 8710-1 database that cannot be opened is told once in a run of
    // the program, as news: the user may be typing when the read ends.
    void load();
    // The list read anew from the source it was read from, the picker's text
    // and the boxes left as they are: its file changed under it (a repair).
    void reread();
    // Whether the list is being read.
    bool reading() const { return readings_.reading(); }
    // Whether a read, also one superseded, is still running on its thread.
    bool anyReadRunning() const { return readings_.anyRunning(); }
    // How the list's sources are opened on the reading thread (a test slows
    // it down); by default as the window opens those files.
    void openSourcesWith(SourceOpener open) { readings_.openWith(std::move(open)); }

    // The source the list is read from or was last read from.
    Source source() const { return source_; }
    // The Form 8710-1 database and its record sets, AppText standing on the
    // chosen application. They are opened when first asked for or at the
    // first choice from a list read whole, since only a choice reads them.
    ApplicationTables& applications();

    // The blanks put between a name and the second column: the width of
    // `blanks` blanks less the name's width, in twips of the window's font,
    // divided by 60, halves to even; never fewer than none.
    int paddingFor(const QString& name, int blanks) const;

signals:
    // The list read by the last load is in the picker.
    void listRead();
    // A stored form was chosen: it is the current record of the forms set.
    void storedFormChosen();
    // An application was chosen: its row of AppText is current.
    void applicationChosen();
    // A click found the list filled from the other source and filled it
    // anew: the boxes are empty and the forms record set is opened anew, as
    // for a new form.
    void refilled();

private:
    void choose(int line);
    void startReading();
    std::optional<ListSource> sourceToRead() const;
    void install(ReadList read);
    void forgetTheListsRows();
    void markRows();
    void openApplications(const QString& file);
    void openApplicationTable(std::unique_ptr<Recordset>& set, const char* table);
    void tellApplicationsUnreadable(const QString& file, const DbError& error);

    const FormDefinition& form_;
    Sheet& sheet_;
    CertificatePicker& picker_;
    FormsTable& forms_;
    const SheetLayout& layout_;
    Form8710Link link_;
    BackgroundNews& news_;          // the list is mostly read behind the window
    const QString fontDescription_; // the window's, in which the list is measured
    LinePadding padding_;
    ApplicationTables applications_;
    QString readFrom_; // the file the list is read from
    // The list's rows as read, until their bookmarks are made (markRows).
    std::vector<qint64> listKeys_; // by item number
    int listRows_ = 0;
    bool markedRows_ = true;
    Source source_ = Source::None;
    bool toldApplicationsUnreadable_ = false;
    bool openedTheOtherApplicationTables_ = false;
    // Last, so that it goes first: every read has ended before the rest goes.
    BackgroundListReader readings_;
};

} // namespace formdesk
