#pragma once

#include <QString>
#include <QStringList>

struct pg_conn;

namespace formdesk::test {

// The test command runs the suite inside a throwaway PostgreSQL cluster
// (pg_virtualenv) and says so with FORMDESK_TEST_SERVER=1; host, port, user
// and password come from the PG* variables it sets. Tests that need a server
// skip themselves without one, naming why.
bool testServerAvailable();
QString testServerMissingReason();

// Ends a test as skipped, saying why, when there is no test server.
#define FORMDESK_SKIP_WITHOUT_TEST_SERVER()                                                        \
    if (!::formdesk::test::testServerAvailable())                                                  \
    GTEST_SKIP() << qPrintable(::formdesk::test::testServerMissingReason())

// A database of its own on the test server, dropped when it goes, so that
// tests running at once never see each other's tables.
class TestServerDatabase {
public:
    TestServerDatabase();
    ~TestServerDatabase();
    TestServerDatabase(const TestServerDatabase&) = delete;
    TestServerDatabase& operator=(const TestServerDatabase&) = delete;

    const QString& name() const { return name_; }
    // "postgresql:///<name>": host and port come from the PG* variables.
    QString uri() const;

    // Runs statements as the cluster's administrator; a failure ends the
    // test program naming the statement and the server's message.
    void execute(const QString& sql) const;
    // The first column of each row of a query, as text ("" for Null).
    QStringList column(const QString& sql) const;

private:
    QString name_;
    pg_conn* connection_ = nullptr;
};

} // namespace formdesk::test
