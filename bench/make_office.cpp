// Makes the benchmarks' twenty-year office in a folder, to try the programs
// on by hand: copy Varnick and Solbray into <folder>/program and start them
// there.
//
//   bench_make_office <empty folder>
#include "office.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <empty folder>\n", argv[0]);
        return 2;
    }
    const QString root = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    formdesk::bench::Office office;
    QString error;
    if (!QDir().mkpath(root) ||
        !formdesk::bench::makeOffice(root, formdesk::bench::OfficeSize{}, &office, &error)) {
        std::fprintf(stderr, "the office could not be made: %s\n", qPrintable(error));
        return 1;
    }
    std::printf("program folder: %s\nForm 8710-1 folder: %s\nexaminer of the summary: %s\n",
                qPrintable(office.programFolder), qPrintable(office.form8710Folder),
                qPrintable(office.summaryExaminer));
    return 0;
}
