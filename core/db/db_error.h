#pragma once

#include <QString>
#include <stdexcept>

namespace formdesk {

// Numbered errors of the database engine. The numbers are the ones the
// programs answer: start-up repairs, falls back or skips by number.
namespace dberr {
inline constexpr int NullAsText = 94;           // a missing (Null) value used as text
inline constexpr int NoCurrentRecord = 3021;    // BOF/EOF or a deleted record
inline constexpr int FileNotFound = 3024;       // the database file does not exist
inline constexpr int InvalidPath = 3044;        // the folder does not exist
inline constexpr int Damaged = 3049;            // damaged, or not a database at all
inline constexpr int NoSuchTable = 3078;        // the table is not in the database
inline constexpr int NoSuchField = 3265;        // the column is not in the table
inline constexpr int RecordDeleted = 3167;      // the current record was deleted
inline constexpr int UpdateWithoutEdit = 3020;  // store without add or edit
inline constexpr int DuplicateKey = 3022;       // a store would duplicate a unique value
inline constexpr int ReadOnly = 3027;           // the file cannot be written
inline constexpr int CannotOpen = 3051;         // the file exists but cannot be opened
inline constexpr int InvalidBookmark = 3159;    // the bookmark is not one of the set's rows
inline constexpr int Locked = 3218;             // another program holds the file too long
inline constexpr int DiskFull = 3026;           // the disk is full, or the file may not grow
inline constexpr int UnrecognizedFormat = 3343; // an Access (Jet/ACE) file, not one of ours
inline constexpr int TypeConversion = 3421;     // a value the column's type cannot hold
inline constexpr int FieldRequired = 3314;      // Null stored in a column that needs a value
inline constexpr int ValidationRule = 3317;     // a stored value breaks a rule of the table
inline constexpr int General = 3000;            // any other engine failure
inline constexpr int ConnectionLost = 3146;     // the office server's connection broke off
inline constexpr int ServerNotReached = 3151;   // the office server refused or was not reached
} // namespace dberr

class DbError;

// The office server's connection broke off or could not be made: nothing is
// wrong with the office's data, and the same command may work later.
bool isServerOutOfReach(const DbError& error);

class DbError : public std::runtime_error {
public:
    DbError(int number, const QString& description, const QString& path = {});

    // The engine's errors with their usual descriptions.
    static DbError noCurrentRecord();
    static DbError recordDeleted();
    static DbError updateWithoutEdit();
    static DbError invalidBookmark();
    static DbError noSuchField(const QString& column);
    // The column is not in `table` of the file at `path`.
    static DbError noSuchField(const QString& column, const QString& table, const QString& path);
    static DbError noSuchTable(const QString& table, const QString& path);
    // The description starts with the path in single quotes: the start-up
    // repair reads the path from the description's second character.
    static DbError damaged(const QString& path);
    // An Access file where a database of this program is expected: it is
    // intact, only not ours to read, so it is not sent to repair.
    static DbError unrecognizedFormat(const QString& path);
    static DbError typeConversion();
    // A write to a file that is only read (an Access file).
    static DbError readOnly(const QString& path);
    static DbError diskFull(const QString& path);
    // A commit whose connection to the office server broke off before the
    // server answered, and whose outcome could not be learnt afterwards: the
    // change may be stored. Numbered ConnectionLost, as every broken
    // connection, so that the next command connects again.
    static DbError commitOutcomeUnknown(const QString& description, const QString& path);

    // The same error about the file at `path`, for an error a connection
    // named after its own file that came from a file attached to it. An
    // error the engine already told of the very file it came from
    // (ofFile) stays as it is.
    DbError aboutFile(const QString& path) const;
    // The same error about the file at `path`, from an engine that knows the
    // command that failed was that file's: where one connection sends
    // several files' commands together, the failure is then told of the file
    // it belongs to, whichever file's call sent it.
    DbError ofFile(const QString& path) const;

    int number() const { return number_; }
    const QString& description() const { return description_; }
    // The database file the error is about, when there is one (Damaged names the
    // file to repair, UnrecognizedFormat the Access file).
    const QString& path() const { return path_; }
    // Whether the change this error ended may have been stored all the same
    // (commitOutcomeUnknown).
    bool outcomeUnknown() const { return outcomeUnknown_; }

private:
    int number_;
    QString description_;
    QString path_;
    bool outcomeUnknown_ = false;
    bool fileKnown_ = false;
};

} // namespace formdesk
