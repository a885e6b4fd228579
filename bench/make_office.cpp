// Makes the benchmarks' twenty-year office in a folder, to try the programs
// on by hand: copy Varnick and Solbray into <folder>/program and start them
// there. --small makes a small office of a few dozen applications and tests,
// on which the guide's screenshots are taken (docs/screenshots/make.sh).
//
//   bench_make_office [--small] <empty folder>
#include "office.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const bool small = argc == 3 && QLatin1String(argv[1]) == QLatin1String("--small");
    if (argc != 2 && !small) {
        std::fprintf(stderr, "usage: %s [--small] <empty folder>\n", argv[0]);
        return 2;
    }
    const QString root = QDir(QString::fromLocal8Bit(argv[argc - 1])).absolutePath();
    const formdesk::bench::OfficeSize size =
        small ? formdesk::bench::OfficeSize{40, 12, 30, 12} : formdesk::bench::OfficeSize{};
    formdesk::bench::Office office;
    QString error;
    if (!QDir().mkpath(root) || !formdesk::bench::makeOffice(root, size, &office, &error)) {
        std::fprintf(stderr, "the office could not be made: %s\n", qPrintable(error));
        return 1;
    }
    std::printf("program folder: %s\nForm 8710-1 folder: %s\nexaminer of the summary: %s\n",
                qPrintable(office.programFolder), qPrintable(office.form8710Folder),
                qPrintable(office.summaryExaminer));
    return 0;
}
