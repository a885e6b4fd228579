#pragma once

#include "core/db/database.h"

#include <QString>
#include <memory>

namespace formdesk {

struct FormDefinition;

// The office values as the set-up dialog edits them.
struct OfficeValues {
    QString name;
    QString phone;
    bool kestmore = false;
    bool examinePrint = false;
};

// The set-up dialog's own connection, the program's forms database in the
// data folder, and its own record set on the office configuration
// (`CompanyInfo`), which lies in that file or, for a form that shares it, in
// the certificate program's file of the data folder.
class OfficeRecord {
public:
    explicit OfficeRecord(const FormDefinition& form);
    ~OfficeRecord();

    // Opens the forms database of `folder` (a folder ending in "/") as the
    // connection and the record set on the office configuration. Throws the
    // engine's errors of the connection; an office file that a sharing form
    // cannot open leaves it without office configuration.
    void open(const QString& folder);
    bool hasCompany() const { return company_ != nullptr; }

    // The first row's values; a missing row or value reads as empty or false.
    OfficeValues values() const;
    // A missing row is added with one blank as name and telephone number and
    // both switches off; a telephone number without value becomes one blank.
    void addMissingRow();
    // Writes the values into the first row (added when there is none).
    void store(const OfficeValues& values);

private:
    void openCompany(const QString& folder);
    void moveToFirstRow();

    const FormDefinition& form_;
    std::unique_ptr<Database> connection_;
    std::unique_ptr<Database> office_; // when it is not the connection's file
    std::unique_ptr<Recordset> company_;
};

} // namespace formdesk
