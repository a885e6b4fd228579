// Two files in one transaction: a file attached to another's connection, the
// stores of both committed or rolled back together, and the record sets'
// state going back with a rollback.
#include "core/db/database.h"
#include "support/engine_fixture.h"
#include "support/sqlite_fixture.h"
#include "support/test_server.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace formdesk {
namespace {

using test::errorOf;
using test::OtherConnection;

const QString kForms = QStringLiteral("Forms.MDB");
const QString kLog = QStringLiteral("Log.MDB");

// A new form and its log row, through one transaction of the forms file.
void storeBoth(Database& formsFile, Recordset& certificates, Database& logFile, const QString& name)
{
    Transaction unit(formsFile);
    certificates.addNew();
    certificates.setValue(QStringLiteral("AppName"), name);
    certificates.update();
    const auto activity = logFile.openTable(QStringLiteral("Activity"));
    activity->addNew();
    activity->setValue(QStringLiteral("AppName"), name);
    activity->update();
    unit.commit();
}

// The same cases on both engines: files in a folder, and the office server.
class AttachedFile : public ::testing::TestWithParam<test::Engine> {
protected:
    void SetUp() override
    {
        if (GetParam() == test::Engine::Server) {
            FORMDESK_SKIP_WITHOUT_TEST_SERVER();
        }
        files_ = std::make_unique<test::EngineDatabases>(GetParam());
        forms_ = files_->add(kForms, QStringLiteral("CREATE TABLE Certificates (AppName TEXT);"
                                                    "INSERT INTO Certificates VALUES ('Ann');"));
        // The log refuses a row named "Refused".
        log_ = files_->add(kLog, QStringLiteral("CREATE TABLE Activity (AppName TEXT CHECK "
                                                "(\"AppName\" <> 'Refused'), ExamDate DATE);"));
    }

    const QString& forms() const { return forms_; }
    const QString& log() const { return log_; }

    QStringList column(const QString& fileName, const QString& sql)
    {
        return files_->otherDesk(fileName)->column(sql);
    }

    int rowsOf(const QString& fileName, const QString& table)
    {
        return column(fileName, QStringLiteral("SELECT count(*) FROM \"%1\"").arg(table))
            .front()
            .toInt();
    }

private:
    std::unique_ptr<test::EngineDatabases> files_;
    QString forms_;
    QString log_;
};

INSTANTIATE_TEST_SUITE_P(Engines, AttachedFile, test::bothEngines(), test::engineName);

TEST_P(AttachedFile, AFormAndItsLogRowCommitTogether)
{
    const auto formsFile = Database::openDataFile(forms());
    const auto certificates = formsFile->openTable(QStringLiteral("Certificates"));
    {
        const auto logFile = formsFile->attach(log(), QStringLiteral("activity"));
        EXPECT_EQ(logFile->path(), log());
        EXPECT_EQ(logFile->tableNames(), QStringList{QStringLiteral("Activity")});
        storeBoth(*formsFile, *certificates, *logFile, QStringLiteral("Bob"));
    }
    EXPECT_EQ(rowsOf(kForms, QStringLiteral("Certificates")), 2);
    EXPECT_EQ(rowsOf(kLog, QStringLiteral("Activity")), 1);
    // Detached: the same name can be attached again.
    EXPECT_EQ(errorOf([&] { formsFile->attach(log(), QStringLiteral("activity")); }), 0);
}

// The log row is refused after the form was stored in the same transaction:
// neither file keeps anything, and the forms set is back where it was, with
// the form still pending for another try.
TEST_P(AttachedFile, AFailedLogRowRollsBackTheFormAndTheRecordSet)
{
    const auto formsFile = Database::openDataFile(forms());
    const auto certificates = formsFile->openTable(QStringLiteral("Certificates"));
    const Bookmark first = certificates->bookmark();
    const auto logFile = formsFile->attach(log(), QStringLiteral("activity"));

    EXPECT_EQ(
        errorOf([&] { storeBoth(*formsFile, *certificates, *logFile, QStringLiteral("Refused")); }),
        dberr::ValidationRule);
    EXPECT_EQ(rowsOf(kForms, QStringLiteral("Certificates")), 1);
    EXPECT_EQ(rowsOf(kLog, QStringLiteral("Activity")), 0);
    EXPECT_EQ(certificates->recordCount(), 1);
    EXPECT_EQ(certificates->bookmark(), first);
    EXPECT_EQ(certificates->value(QStringLiteral("AppName")).toString(), "Refused"); // pending
    EXPECT_EQ(errorOf([&] { certificates->lastModified(); }), dberr::InvalidBookmark);

    // Another try, without the log row, stores the pending form once.
    {
        Transaction unit(*formsFile);
        certificates->update();
        unit.commit();
    }
    EXPECT_EQ(rowsOf(kForms, QStringLiteral("Certificates")), 2);
    EXPECT_EQ(certificates->recordCount(), 2);
}

// A delete that is rolled back leaves the row readable through the set.
TEST_P(AttachedFile, ARolledBackDeleteLeavesTheRowCurrentAndReadable)
{
    const auto formsFile = Database::openDataFile(forms());
    const auto certificates = formsFile->openTable(QStringLiteral("Certificates"));
    {
        Transaction unit(*formsFile);
        certificates->deleteCurrent();
        EXPECT_EQ(errorOf([&] { certificates->value(QStringLiteral("AppName")); }),
                  dberr::RecordDeleted);
    }
    EXPECT_EQ(certificates->value(QStringLiteral("AppName")).toString(), "Ann");
    EXPECT_EQ(certificates->recordCount(), 1);
}

// A transaction of the attached file inside its host's is part of it: its
// commit is undone by the host's rollback.
TEST_P(AttachedFile, ATransactionOfTheAttachedFileIsPartOfItsHosts)
{
    const auto formsFile = Database::openDataFile(forms());
    const auto logFile = formsFile->attach(log(), QStringLiteral("activity"));
    {
        Transaction unit(*formsFile);
        Transaction inner(*logFile);
        const auto activity = logFile->openTable(QStringLiteral("Activity"));
        activity->addNew();
        activity->update();
        inner.commit();
    }
    EXPECT_EQ(rowsOf(kLog, QStringLiteral("Activity")), 0);
}

// Inside one transaction: a store the table refuses, a nested transaction
// rolled back (with a store, and with none) change nothing, and what was
// stored around them commits.
TEST_P(AttachedFile, WhatARefusedStoreOrANestedRollbackLeavesCommits)
{
    const auto formsFile = Database::openDataFile(forms());
    const auto logFile = formsFile->attach(log(), QStringLiteral("activity"));
    const auto activity = logFile->openTable(QStringLiteral("Activity"));
    const auto add = [&activity](const char* name) {
        activity->addNew();
        activity->setValue(QStringLiteral("AppName"), QString::fromLatin1(name));
        activity->update();
    };
    {
        Transaction unit(*formsFile);
        add("Kept 1");
        {
            Transaction inner(*logFile);
            add("Dropped");
        }
        {
            Transaction inner(*logFile);
        }
        EXPECT_EQ(errorOf([&] { add("Refused"); }), dberr::ValidationRule);
        activity->cancelUpdate();
        add("Kept 2");
        unit.commit();
    }
    EXPECT_EQ(column(kLog, QStringLiteral("SELECT \"AppName\" FROM \"Activity\" ORDER BY 1")),
              (QStringList{"Kept 1", "Kept 2"}));
    EXPECT_EQ(activity->recordCount(), 2);
}

// What only files have: folders, damage, journal modes.
class AttachedSqliteFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::createDatabase(forms(), QStringLiteral("CREATE TABLE Certificates (AppName TEXT);"
                                                     "INSERT INTO Certificates VALUES ('Ann');"));
        test::createDatabase(log(), QStringLiteral("CREATE TABLE Activity (AppName TEXT, "
                                                   "ExamDate DATE);"));
    }

    QString forms() const { return dir_.filePath(kForms); }
    QString log() const { return dir_.filePath(kLog); }
    QString file(const QString& name) const { return dir_.filePath(name); }

private:
    QTemporaryDir dir_;
};

TEST_F(AttachedSqliteFile, AMissingFileIsRefusedAndNotCreated)
{
    const auto formsFile = Database::openDataFile(forms());
    struct Case {
        const char* name;
        int error;
    };
    for (const Case& c : {Case{"Missing.MDB", dberr::FileNotFound},
                          Case{"no-folder/Log.MDB", dberr::InvalidPath}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(errorOf([&] { formsFile->attach(file(c.name), QStringLiteral("activity")); }),
                  c.error);
        EXPECT_FALSE(QFileInfo::exists(file(c.name)));
    }
    // Nothing stays attached: the name is free.
    EXPECT_EQ(errorOf([&] { formsFile->attach(log(), QStringLiteral("activity")); }), 0);
}

TEST_F(AttachedSqliteFile, AnUnreadableFileIsRefusedNamingIt)
{
    test::writeBytes(log(), QByteArray(4096, 'x'));
    const auto formsFile = Database::openDataFile(forms());
    try {
        formsFile->attach(log(), QStringLiteral("activity"));
        FAIL() << "attached";
    } catch (const DbError& error) {
        EXPECT_EQ(error.number(), dberr::Damaged);
        EXPECT_EQ(error.path(), log());
    }
}

// A log left in write-ahead mode by a tool that has closed it is turned back
// to the rollback journal; one another program holds in that mode is refused,
// and its mode is left as it is.
TEST_F(AttachedSqliteFile, AWriteAheadLogIsTurnedBackOrRefused)
{
    OtherConnection(log()).execute(QStringLiteral("PRAGMA journal_mode = WAL"));
    const auto formsFile = Database::openDataFile(forms());
    {
        const auto logFile = formsFile->attach(log(), QStringLiteral("activity"));
    }
    EXPECT_EQ(OtherConnection(log()).column(QStringLiteral("PRAGMA journal_mode")),
              QStringList{"delete"});

    OtherConnection holder(log());
    holder.execute(QStringLiteral("PRAGMA journal_mode = WAL"));
    holder.execute(QStringLiteral("SELECT count(*) FROM Activity"));
    try {
        formsFile->attach(log(), QStringLiteral("activity"));
        FAIL() << "attached";
    } catch (const DbError& error) {
        EXPECT_EQ(error.number(), dberr::CannotOpen);
        EXPECT_EQ(error.path(), log());
        EXPECT_TRUE(error.description().contains(QStringLiteral("write-ahead")));
    }
    EXPECT_EQ(holder.column(QStringLiteral("PRAGMA journal_mode")), QStringList{"wal"});
}

} // namespace
} // namespace formdesk
