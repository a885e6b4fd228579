/*
 * Runs the save loop program as a child process and collects what it writes: acknowledgement lines
 * on standard output, message and news lines on error output. Every reader first drains both pipes
 * into out_ and err_ through readOutput, so the buffers only grow and each parse sees all output
 * so far. The free functions open a folder's file directly with SQLite to read a column or check
 * integrity.
 */
#include "reliability/loop_process.h"

#include <QElapsedTimer>
#include <sqlite3.h>

#include <algorithm>
#include <csignal>

namespace formdesk::test {

LoopProcess::LoopProcess(const QString& mode, const QString& folder, const QString& tag, int count)
{
    process_.start(QStringLiteral(FORMDESK_SAVE_LOOP), {mode, folder, tag, QString::number(count)});
    // started_ stays false when the program has not started within ten seconds; callers check
    // started() first.
    started_ = process_.waitForStarted(10000);
}

LoopProcess::~LoopProcess()
{
    // Only a running child is killed, then waited for up to ten seconds.
    if (process_.state() != QProcess::NotRunning) {
        process_.kill();
        process_.waitForFinished(10000);
    }
}

void LoopProcess::readOutput()
{
    out_ += process_.readAllStandardOutput();
    err_ += process_.readAllStandardError();
}

bool LoopProcess::waitForFirstAcknowledgement(int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < timeoutMs) {
        readOutput();
        // Any output counts, not only a "saved " line; a child that ended without writing gives
        // false.
        if (!out_.isEmpty() || process_.state() == QProcess::NotRunning)
            return !out_.isEmpty();
        process_.waitForReadyRead(50);
    }
    return false;
}

void LoopProcess::pump(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms && process_.state() != QProcess::NotRunning) {
        // Each wait is clamped to between 1 and 50 ms of the time left, e.g. ms = 120 with 100
        // elapsed waits 20 ms; the lower bound keeps the timeout from going negative, which
        // QProcess treats as no timeout.
        process_.waitForReadyRead(std::max<int>(1, std::min<int>(50, ms - int(timer.elapsed()))));
        readOutput();
    }
}

void LoopProcess::kill()
{
    if (process_.state() != QProcess::NotRunning)
        ::kill(static_cast<pid_t>(process_.processId()), SIGKILL);
    process_.waitForFinished(10000);
    // Reads what was left in the pipes, so lines written before the kill still count.
    readOutput();
}

bool LoopProcess::waitForEnd(int timeoutMs)
{
    const bool ended = process_.waitForFinished(timeoutMs);
    readOutput();
    return ended;
}

QStringList LoopProcess::acknowledged()
{
    readOutput();
    QStringList values;
    // A line without its end was cut off by the kill: not acknowledged.
    const QList<QByteArray> lines = out_.split('\n');
    // The last piece is skipped: after "saved a\nsaved b\nsav" only a and b count.
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        const QString line = QString::fromUtf8(lines[i]);
        for (const QString& prefix : {QStringLiteral("saved "), QStringLiteral("placed ")})
            if (line.startsWith(prefix))
                values << line.mid(prefix.size());
    }
    return values;
}

QStringList LoopProcess::errorLines(const QByteArray& prefix)
{
    readOutput();
    QStringList found;
    // Unlike acknowledged(), a last line without its end is matched too.
    for (const QByteArray& line : err_.split('\n'))
        if (line.startsWith(prefix))
            found << QString::fromUtf8(line);
    return found;
}

QStringList LoopProcess::messages()
{
    return errorLines("message: ");
}

QStringList LoopProcess::news()
{
    return errorLines("news: ");
}

namespace {

QStringList query(const QString& file, const QString& sql)
{
    QStringList values;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) ==
        SQLITE_OK) {
        // A file locked by a running loop is waited on for up to five seconds instead of failing
        // at once.
        sqlite3_busy_timeout(db, 5000);
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &statement, nullptr) ==
            SQLITE_OK) {
            while (sqlite3_step(statement) == SQLITE_ROW) {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
                values << (text ? QString::fromUtf8(text) : QString());
            }
        } else {
            // A query that cannot be prepared gives one "error: " value; a file that cannot be
            // opened gives an empty list.
            values << QStringLiteral("error: %1").arg(QString::fromUtf8(sqlite3_errmsg(db)));
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return values;
}

} // namespace

int loopCount(const char* variable, int inTheSuite)
{
    bool ok = false;
    const int asked = qEnvironmentVariableIntValue(variable, &ok);
    // Zero, negative or unparsable values fall back to the suite's count.
    return ok && asked > 0 ? asked : inTheSuite;
}

QStringList columnOf(const QString& file, const QString& sql)
{
    return query(file, sql);
}

QString integrityOf(const QString& file)
{
    // Each row of the check is joined by spaces.
    return query(file, QStringLiteral("PRAGMA integrity_check")).join(QLatin1Char(' '));
}

} // namespace formdesk::test
