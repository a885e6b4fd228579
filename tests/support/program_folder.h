#pragma once

#include <QString>
#include <QTemporaryDir>
#include <QVariant>
#include <vector>

namespace formdesk::test {

// A temporary program folder laid out from the delivered database files.
class TemporaryProgramFolder {
public:
    TemporaryProgramFolder();

    // The folder, without a trailing separator.
    QString path() const;
    QString file(const QString& name) const;
    // The folder as a data folder is stored: with the separator.
    QString asDataFolder() const { return path() + QLatin1Char('/'); }

    // Runs SQL on one of the files (fixture set-up and checks).
    void exec(const QString& fileName, const QString& sql) const;
    // The rows of a query, each row a list of values (Null as invalid QVariant).
    std::vector<std::vector<QVariant>> query(const QString& fileName, const QString& sql) const;
    QVariant scalar(const QString& fileName, const QString& sql) const;

private:
    QTemporaryDir dir_;
};

} // namespace formdesk::test
