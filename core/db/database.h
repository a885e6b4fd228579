#pragma once

#include "core/db/db_error.h"
#include "core/db/repair_report.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

namespace formdesk {

// A row position that survives moves in the same record set. It carries the
// identity of the set that gave it: every other set refuses it, also one over
// the same table whose rows have the same keys.
struct Bookmark {
    qint64 key = -1;
    quint64 set = 0; // no set has identity 0
    bool operator==(const Bookmark&) const = default;
};

// One comparison of a criteria: column op value. Text equality ignores case.
// On a DATE column the value is taken as setValue takes it: a QDate, a
// QDateTime or a text that reads as a date compares as that date; another
// value is error TypeConversion. Values are bound, never pasted into a query.
struct Condition {
    enum class Op { Equal, AtLeast, AtMost };
    QString column;
    Op op = Op::Equal;
    QVariant value;
};
using Criteria = std::vector<Condition>; // all must hold

// One row of a bulk read: its bookmark and the values of the asked columns.
struct RowValues {
    Bookmark mark;
    std::vector<QVariant> values;
};

// An updatable set of rows of one table, in table order, with a current row.
// Values are QVariant; a null QVariant is Null. Columns read by their type:
// TEXT as QString, INTEGER as qlonglong, REAL as double, BOOLEAN as bool,
// DATE as QDate. Written QDate values are stored as dates, bools as 1 and 0.
// The rows are those of the table when the set opened; rows another program
// deletes later are passed over, rows it adds are not in the set.
class Recordset {
public:
    Recordset();
    virtual ~Recordset() = default;
    Recordset(const Recordset&) = delete;
    Recordset& operator=(const Recordset&) = delete;

    // Both are true when the set has no row and none is current.
    virtual bool bof() const = 0;
    virtual bool eof() const = 0;
    // Exact at any time.
    virtual int recordCount() const = 0;

    // As the old engine: moveFirst and moveLast on an empty set, moveNext at
    // EOF and movePrevious at BOF throw NoCurrentRecord. A move drops a pending add or
    // edit.
    virtual void moveFirst() = 0;
    virtual void moveLast() = 0;
    virtual void moveNext() = 0;
    virtual void movePrevious() = 0;

    // Throws NoCurrentRecord when there is no current row, RecordDeleted when it was deleted.
    virtual Bookmark bookmark() const = 0;
    // A bookmark of this set for the row of `key`: the key a bookmark of
    // another set over the same table carries, also on another connection
    // to the file (a row's key is the same in every set over its table).
    // setBookmark refuses it when the row is not in this set.
    Bookmark bookmarkFor(qint64 key) const { return bookmarkOf(key); }
    // Throws InvalidBookmark for a bookmark of another set (or of no set), RecordDeleted for a
    // deleted row.
    // A bookmark names a row id. In a table without an AUTOINCREMENT key
    // SQLite gives a new row the id of a deleted last row: a bookmark of that
    // deleted row may then lead to the new row instead of failing. The
    // tables that several programs write have such a key.
    virtual void setBookmark(const Bookmark& mark) = 0;
    // Goes back to a row of this set it stood on, without asking the engine
    // whether the row is still stored: a move whose row could not be read
    // (the office server out of reach) returns where the window's boxes are.
    // InvalidBookmark as setBookmark.
    virtual void returnTo(const Bookmark& mark) { setBookmark(mark); }

    // Makes the first matching row current (dropping a pending add or edit)
    // and returns true; on no match returns false and leaves the position as
    // it was. Throws NoSuchField for an unknown column.
    virtual bool findFirst(const Criteria& criteria) = 0;

    // Field of the current row, or of the pending add/edit buffer. Throws NoCurrentRecord
    // without a current row, RecordDeleted when it was deleted, NoSuchField for an unknown
    // column. Column names are matched without regard to case.
    virtual QVariant value(const QString& column) const = 0;
    // The fields of the current row (or of the pending add/edit buffer), read
    // together, as value() reads each: one read of the row where a read
    // crosses the network. Throws as value() does.
    virtual std::vector<QVariant> currentValues(const QStringList& columns) const;
    // Every row of the set, in the set's order, with the given columns
    // (matched without regard to case; NoSuchField for an unknown one), read in one
    // pass. Values are typed as value() types them (DATE as QDate, BOOLEAN as
    // bool, Null as an invalid QVariant). Rows deleted meanwhile are left out.
    // The current row and any pending add/edit are unchanged.
    virtual std::vector<RowValues> readAll(const QStringList& columns) const = 0;
    // The same rows, handed over one at a time as they are read, so that a
    // caller that keeps only part of each row holds no copy of the table.
    virtual void forEachRow(const QStringList& columns,
                            const std::function<void(RowValues&)>& take) const;
    // The field as text; Null reads as "".
    QString text(const QString& column) const;
    // The field as text; Null is NullAsText.
    QString textRequired(const QString& column) const;

    // The writes. A set that is only read keeps these: each refuses with
    // readOnlyError() (setValue names an unknown column first), cancelUpdate
    // finds nothing pending and lastModified no store.

    // Starts a new row with every field Null (a column left unset gets the
    // table's default when stored).
    virtual void addNew();
    // Starts changing the current row (NoCurrentRecord or RecordDeleted without one).
    virtual void edit();
    // Throws UpdateWithoutEdit without addNew or edit first. A DATE column takes a QDate,
    // a QDateTime (its day), Null, or a text that reads as a date (readDate in
    // core/platform/dates.h, "1-2" in the current year) and stores the date;
    // any other value, the empty text too, is TypeConversion and leaves the pending row
    // as it was.
    virtual void setValue(const QString& column, const QVariant& value);
    // Stores the pending add or edit in one transaction. After an add the
    // record that was current before stays current and the new row is the
    // last of the set; on an empty set the set stays before its first row,
    // so moveNext or moveLast reaches the new one. After an edit the edited
    // row stays current. Throws UpdateWithoutEdit without addNew or edit; a
    // store the table refuses (DuplicateKey, FieldRequired, ValidationRule)
    // changes nothing and keeps the pending row for cancelUpdate.
    virtual void update();
    // Drops the pending add or edit; UpdateWithoutEdit without one.
    virtual void cancelUpdate();
    // Deletes the current row; it stays current but unreadable (RecordDeleted) until
    // a move. Throws NoCurrentRecord without a current row.
    virtual void deleteCurrent();
    // The row last added or edited through this set (a "move to the new
    // record" is setBookmark(lastModified())). Throws InvalidBookmark before any store.
    virtual Bookmark lastModified() const;

    virtual QStringList columns() const = 0;

protected:
    // A bookmark of this set for the row of `key`.
    Bookmark bookmarkOf(qint64 key) const { return Bookmark{key, identity_}; }
    // Whether `mark` was given by this set.
    bool isOwn(const Bookmark& mark) const { return mark.set == identity_; }
    // Why a set that is only read refuses a write.
    virtual DbError readOnlyError() const { return DbError::readOnly(QString()); }
    // Throws NoSuchField when the set has no such column.
    virtual void requireColumn(const QString& /*column*/) const {}

private:
    // Unique among the sets of this program run; never 0.
    const quint64 identity_;
};

// What a file of the programs is kept as, made once per file
// (Database::keepOnce).
struct FileUpkeep {
    QString table;
    // Each index is named and made as Database::keepIndex makes it.
    std::vector<QStringList> indexes;
    // Date columns whose values with a time of day ("2003-05-01 10:30:00",
    // as logs converted by older builds hold them) are rewritten to their
    // day, all in one change.
    QStringList dayColumns;
    // Which upkeep of the programs' files this is (0 to 7, each its own):
    // the file keeps it as the mark that its dates were made days.
    int mark = 0;
};

// An open database file. Never creates a file.
class Database {
public:
    virtual ~Database() = default;

    // The file's path, its name as stored.
    virtual QString path() const = 0;
    // The tables in the order they were made.
    virtual QStringList tableNames() const = 0;
    // A record set over the whole table, or over the rows matching criteria.
    // Table names are matched without regard to case. Throws NoSuchTable for an
    // unknown table, NoSuchField for an unknown column in the criteria.
    virtual std::unique_ptr<Recordset> openTable(const QString& table,
                                                 const Criteria& criteria = {}) = 0;
    // Every row of `table` in key order, with its key (in `mark`, which
    // belongs to no record set) and the values of `columns` as forEachRow
    // gives them: for a reader that only lists the rows, without the keyset
    // a record set reads first. Throws as openTable and forEachRow do.
    virtual void readRows(const QString& table, const QStringList& columns,
                          const std::function<void(RowValues&)>& take);
    // A record set over the whole table, as openTable gives it, whose rows'
    // keys are read behind it, on a connection and a thread of their own,
    // from now on: the set is there at once and waits for its keys only when
    // it is first used. Where an engine cannot, they are read at once.
    virtual std::unique_ptr<Recordset> openTableKeysBehind(const QString& table);
    // The table's column names in table order, without a set over its rows.
    virtual QStringList columnNames(const QString& table);

    // A mark of the rows of `table` as they stand: two marks that this
    // database gave differ when the rows may have changed between them, by
    // this program or another. Cheap enough to ask every few seconds. Empty
    // when the engine cannot tell.
    virtual QString changeMark(const QString& table);

    // Groups the stores of every record set of this file (and of the files
    // attached to it), from begin to commit, into one transaction: all are
    // kept or none. begin waits, as a store does, while another program
    // writes, and then throws Locked; a commit that fails rolls back and
    // throws. A transaction begun inside another one of the same connection
    // (an attached file's inside its host's) is part of it: its commit
    // keeps its stores for the outer commit, its rollback discards only
    // them. When the outermost one rolls back, every record set that stored
    // in it goes back to its rows, position and pending add or edit of
    // before its first store in it, as after a store the table refused.
    virtual void beginTransaction() = 0;
    virtual void commitTransaction() = 0;
    // Discards every store since begin; nothing when no transaction is open.
    virtual void rollbackTransaction() noexcept = 0;

    // Holds, until the open transaction ends, a lock that every other
    // transaction asking for the same key (compared without regard to case)
    // waits for, so that a lookup and the write it decides on are not
    // interleaved with another desk's. Nothing where transactions already
    // write one at a time (a file's transaction takes its write lock at
    // begin). Call inside a transaction.
    virtual void holdKeyUntilCommit(const QString& key);

    // Makes another existing data file reachable through this file's
    // connection under `schema`, so that one transaction holds the stores of
    // both and commits them together or not at all. Returns that file as a
    // database of its own on the shared connection (its tables, record sets
    // and transactions; its errors name it); it is detached when that goes,
    // which must be after its record sets and outside a transaction. Call
    // outside a transaction. The file is opened as this one was and never
    // created: InvalidPath or FileNotFound when it or its folder is missing,
    // UnrecognizedFormat for an Access file, Damaged when it is damaged or not
    // a database, CannotOpen when it cannot be opened or cannot keep a
    // rollback journal (another program holds it in write-ahead mode, with
    // which SQLite does not commit two files together). An Access file never
    // attaches one: ReadOnly.
    virtual std::unique_ptr<Database> attach(const QString& path, const QString& schema);

    // Makes a file of the programs what `upkeep` asks, once per file rather
    // than at every opening: the indexes a file of an older build lacks,
    // and the dates with a time of day that an old conversion left made
    // days (see FileUpkeep). A file that has it all costs one small read
    // here. A file where it cannot be done now (read-only, another program
    // writing) is left as it is and tried again at a later opening: it is
    // read without the index, and its dates compare and read as days all the
    // same. Call it outside a transaction. The office server's tables get
    // their indexes from formdesk-office init and keep dates as dates, and
    // an Access file is only read: nothing is done there. Never throws.
    virtual void keepOnce(const FileUpkeep& upkeep) noexcept;

    // Each value `column` of `table` holds, once, in the order of the rows
    // that first hold them (key order), typed as forEachRow types them, with
    // Null left out. Values are told apart by their text, capitals counting:
    // "Smith" and "SMITH" are two. Where an index on the column serves, the
    // values are read through it without reading the rows. Throws as
    // readRows does.
    virtual std::vector<QVariant> distinctValues(const QString& table, const QString& column);

    // Keeps an index on `columns` of `table`, so that criteria on the first
    // of them find their rows without reading the whole table. A file without
    // it gets it here, in a change of its own (call it outside a
    // transaction); a file it cannot be made in now (read-only, another
    // program writing, no such table or column) is left as it is and read
    // without it. Never throws.
    virtual void keepIndex(const QString& table, const QStringList& columns) noexcept = 0;

    // Opens an existing file, by the engine its header names: an Access file
    // (Jet 3, Jet 4 or ACE: isAccessFile) read-only through libmdb, any other
    // file as this program's own (SQLite) format. Throws InvalidPath when the folder
    // does not exist, FileNotFound when the file does not, Damaged when it is damaged or
    // not a database (the description starts with the file's path; an own
    // file is checked whole, so damage shows here rather than later), UnrecognizedFormat
    // for an ACE file libmdb cannot read, CannotOpen when it cannot be opened. The
    // file name is matched without regard to case. Damage that comes later
    // shows as Damaged where rows are read. Every write to an Access file throws
    // ReadOnly and changes nothing.
    //
    // `WhereRead` leaves out the check of the whole file, for a file of
    // another program that is only read and never repaired here: its damage
    // shows as Damaged where its rows are read.
    enum class Check { WholeFile, WhereRead };
    static std::unique_ptr<Database> open(const QString& path, Check check = Check::WholeFile);
    // Opens another program's file that is only read here (the Form 8710-1
    // program's database): an Access file as open() does, an SQLite file
    // read-only and as that program left it, so that neither its bytes nor
    // its journal mode change (SQLite may keep the usual "-shm" and "-wal"
    // beside a write-ahead file). Checks as WhereRead. Throws 3051 naming
    // the file and what to do when that program left a change unfinished.
    static std::unique_ptr<Database> openOtherProgramsFile(const QString& path);
    // Opens one of this program's own data files, as open does, but refuses
    // an Access file with UnrecognizedFormat (its description names the file by its full
    // path): start-up offers to convert such a file instead.
    static std::unique_ptr<Database> openDataFile(const QString& path,
                                                  Check check = Check::WholeFile);

    // Opens as openDataFile() does; a damaged file (Damaged) is repaired first and then
    // opened. `keptCopy` receives the name of the damaged bytes' copy when a
    // repair was made. Throws Damaged when the repair could not be made, and
    // the other errors of open().
    static std::unique_ptr<Database> openRepairing(const QString& path, QString* keptCopy,
                                                   Check check = Check::WholeFile);

    // Rebuilds a damaged file from its schema and every row that can still be
    // read. The damaged bytes are kept beside it as
    // "<name>.damaged-<yyyyMMdd-hhmmss>" (keptCopy). Returns false and leaves
    // the file as it was when nothing can be read: not a database, or no
    // table in it. An Access file is never touched: not even a copy is made.
    // True too, with no copy, when another program repaired it meanwhile. A
    // file that cannot be opened at all is not replaced by this one.
    static bool repair(const QString& path, QString* keptCopy = nullptr);
    // The same, in place: the rebuilt content is copied into the file under
    // SQLite's lock, so programs on other desks that have it open go on with
    // it. A file that cannot be opened at all must be replaced under its
    // name; `mayReplace` is asked first, naming the file.
    static RepairReport repair(const QString& path, const ReplaceConsent& mayReplace);
};

// A transaction of a database that rolls back unless committed.
class Transaction {
public:
    explicit Transaction(Database& database) : database_(database) { database_.beginTransaction(); }
    ~Transaction()
    {
        if (open_)
            database_.rollbackTransaction();
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit()
    {
        database_.commitTransaction();
        open_ = false;
    }

private:
    Database& database_;
    bool open_ = true;
};

// The path of an existing file whose name matches `path`'s without regard to
// case, or `path` itself when none does.
QString resolveCaseInsensitive(const QString& path);

// Whether the file whose name matches `path`'s without regard to case is an
// Access (Jet or ACE) database: "Standard Jet DB" or "Standard ACE DB" at byte
// 4. False when there is no such file or it cannot be read.
bool isAccessFile(const QString& path);

// A data file of this program, a table and the record set over it: refresh
// (re)opens.
class DataControl {
public:
    void setDatabaseName(const QString& path) { databaseName_ = path; }
    const QString& databaseName() const { return databaseName_; }
    void setRecordSource(const QString& table) { recordSource_ = table; }

    // Opens the file (as Database::openDataFile) and the table; throws the
    // engine's numbered errors.
    void refresh();
    bool isOpen() const { return recordset_ != nullptr; }
    // Throws NoCurrentRecord when not open.
    Recordset& recordset();
    Database* database() { return database_.get(); }

private:
    QString databaseName_;
    QString recordSource_;
    std::unique_ptr<Database> database_;
    std::unique_ptr<Recordset> recordset_;
};

} // namespace formdesk
