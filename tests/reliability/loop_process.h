#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

namespace formdesk::test {

// One run of the save loop program (tests/tools/save_loop.cpp) on a program
// folder: what it acknowledged on its standard output, and the messages it
// was asked and the news its window's bar told on its error output.
class LoopProcess {
public:
    LoopProcess(const QString& mode, const QString& folder, const QString& tag, int count);
    ~LoopProcess();

    bool started() const { return started_; }
    // Waits until the first acknowledgement (or the end); false on time-out.
    bool waitForFirstAcknowledgement(int timeoutMs);
    // Takes what the process writes during `ms` milliseconds, so that a
    // long run never fills its pipes and stops.
    void pump(int ms);
    // Kills the process without warning, as a power cut or a crash would.
    void kill();
    bool waitForEnd(int timeoutMs);
    int exitCode() const { return process_.exitCode(); }

    // The names after "saved " (or the values after "placed ").
    QStringList acknowledged();
    // The lines starting "message: ".
    QStringList messages();
    // The lines starting "news: ".
    QStringList news();

private:
    void readOutput();
    QStringList errorLines(const QByteArray& prefix);

    QProcess process_;
    bool started_ = false;
    QByteArray out_;
    QByteArray err_;
};

// A count for a loop: the environment variable's value when it is set to a
// positive number (long runs by hand), the suite's own otherwise.
int loopCount(const char* variable, int inTheSuite);

// The first column of every row of a query on a file of the folder.
QStringList columnOf(const QString& file, const QString& sql);
// "ok" when SQLite finds the file whole.
QString integrityOf(const QString& file);

} // namespace formdesk::test
