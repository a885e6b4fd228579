// Test runner: a QApplication on the offscreen platform, then GoogleTest.
#include "support/headless_environment.h"
#include "support/test_fonts.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    formdesk::test::prepareHeadlessEnvironment(QStringLiteral("formdesk-tests-runtime"));
    QApplication app(argc, argv);
    formdesk::test::pinFonts();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
