// Test runner: a QApplication on the offscreen platform, then GoogleTest.
#include "support/headless_environment.h"
#include "support/test_fonts.h"

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    formdesk::test::prepareHeadlessEnvironment(QStringLiteral("formdesk-tests-runtime"));
    QApplication app(argc, argv);
    // The user's settings of the programs are never read nor written by a
    // test: each run keeps its own, empty at the start.
    const QTemporaryDir settings;
    for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, settings.path());
    formdesk::test::pinFonts();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
