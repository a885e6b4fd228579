#pragma once

#include "support/test_server.h"

#include <QString>
#include <QStringList>

namespace formdesk::test {

// An office on the test server: the office's schemas made as the office tool
// makes them, and the office files of a program folder brought over, so that
// a window started on that folder with the server's address as its data
// path finds the office it would find in the folder.
class ServerOffice {
public:
    // The office files of the data folder `folder` go to a new database.
    explicit ServerOffice(const QString& folder);

    QString uri() const { return database_.uri(); }
    const QString& databaseName() const { return database_.name(); }
    // The set-up row of the program folder `folder` names the server as its
    // data path: at `uri` when given (a relay's), else at uri().
    void becomeDataPathOf(const QString& folder, const QString& uri = {}) const;

    // Runs statements on the office database as its administrator.
    void execute(const QString& sql) const { database_.execute(sql); }
    // The first column of each row of a query, as text ("" for Null).
    QStringList column(const QString& sql) const { return database_.column(sql); }
    QString scalar(const QString& sql) const;
    int count(const QString& schemaAndTable) const;

private:
    TestServerDatabase database_;
};

} // namespace formdesk::test
