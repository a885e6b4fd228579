// Lays out the delivered database files in the program folder, leaving every
// file that already exists untouched.
#include "data/datafiles.h"
#include "data/delivered_positions.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: lay_out_data_files <schema folder> <program folder>\n");
        return 2;
    }
    QStringList created;
    QString error;
    if (!formdesk::layOutDataFiles(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]),
                                   formdesk::deliveredPositions(), &created, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    for (const QString& name : created)
        std::printf("created %s\n", qPrintable(name));
    return 0;
}
