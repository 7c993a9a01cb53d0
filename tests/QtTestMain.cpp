#include "tests/Support/CrashTrace.h"
#include "tests/Support/TestEnvironment.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <cstdlib>

// GoogleTest inside a QApplication; widgets need one. Without a display the tests draw offscreen.
int main(int argc, char** argv) {
    orvi::testing::reserveTestEnvironment();
    orvi::installCrashTrace();
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
