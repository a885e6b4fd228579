#pragma once

#include "db_error.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

namespace formdesk {

// A row position that survives moves in the same record set.
struct Bookmark {
    qint64 key = -1;
    bool operator==(const Bookmark&) const = default;
};

// One comparison of a criteria: column op value. Text equality ignores case;
// QDate values compare as dates. Values are bound, never pasted into a query.
struct Condition {
    enum class Op { Equal, AtLeast, AtMost };
    QString column;
    Op op = Op::Equal;
    QVariant value;
};
using Criteria = std::vector<Condition>; // all must hold

// An updatable set of rows of one table, in table order, with a current row.
// Values are QVariant; a null QVariant is Null. Date columns read as QDate.
class Recordset {
public:
    virtual ~Recordset() = default;

    virtual bool bof() const = 0;
    virtual bool eof() const = 0;
    virtual int recordCount() const = 0;

    virtual void moveFirst() = 0;
    virtual void moveLast() = 0;
    virtual void moveNext() = 0;
    virtual void movePrevious() = 0;

    // Throws 3021 when there is no current row.
    virtual Bookmark bookmark() const = 0;
    virtual void setBookmark(const Bookmark& mark) = 0;

    // Makes the first matching row current and returns true; on no match
    // returns false and leaves the position as it was.
    virtual bool findFirst(const Criteria& criteria) = 0;

    // Field of the current row, or of the pending add/edit buffer. Throws 3021
    // without a current row, 3265 for an unknown column.
    virtual QVariant value(const QString& column) const = 0;
    // The field as text; Null reads as "".
    QString text(const QString& column) const;
    // The field as text; Null is error 94.
    QString textRequired(const QString& column) const;

    virtual void addNew() = 0;
    virtual void edit() = 0;
    virtual void setValue(const QString& column, const QVariant& value) = 0;
    // Stores the pending add or edit in one transaction. After an add the
    // record that was current before stays current; after an edit the
    // edited one does.
    virtual void update() = 0;
    virtual void cancelUpdate() = 0;
    // Deletes the current row; it stays current but unreadable until a move.
    virtual void deleteCurrent() = 0;

    virtual QStringList columns() const = 0;
};

// An open database file. Never creates a file.
class Database {
public:
    virtual ~Database() = default;

    virtual QString path() const = 0;
    virtual QStringList tableNames() const = 0;
    // A record set over the whole table, or over the rows matching criteria.
    // Throws 3078 for an unknown table.
    virtual std::unique_ptr<Recordset> openTable(const QString& table,
                                                 const Criteria& criteria = {}) = 0;

    // Opens an existing file. Throws 3044 when the folder does not exist, 3024
    // when the file does not, 3049 when it is damaged or not a database. The
    // file name is matched without regard to case.
    static std::unique_ptr<Database> open(const QString& path);

    // Rebuilds a damaged file from every row that can still be read. The
    // damaged bytes are kept beside it as "<name>.damaged-<timestamp>".
    // Returns false (and leaves the file as it was) when nothing could be read.
    static bool repair(const QString& path, QString* keptCopy = nullptr);
};

// The path of an existing file whose name matches `path`'s without regard to
// case, or `path` itself when none does.
QString resolveCaseInsensitive(const QString& path);

// A database file, a table and the record set over it: refresh (re)opens.
class DataControl {
public:
    void setDatabaseName(const QString& path) { databaseName_ = path; }
    const QString& databaseName() const { return databaseName_; }
    void setRecordSource(const QString& table) { recordSource_ = table; }
    const QString& recordSource() const { return recordSource_; }

    // Opens the file and the table; throws the engine's numbered errors.
    void refresh();
    bool isOpen() const { return recordset_ != nullptr; }
    // Throws 3021 when not open.
    Recordset& recordset();
    Database* database() { return database_.get(); }

private:
    QString databaseName_;
    QString recordSource_;
    std::unique_ptr<Database> database_;
    std::unique_ptr<Recordset> recordset_;
};

} // namespace formdesk
