#include "tests/Support/CrashTrace.h"
#include "tests/Support/TestEnvironment.h"

#include <gtest/gtest.h>

// GoogleTest for the programs without Qt.
int main(int argc, char** argv) {
    orvi::testing::reserveTestEnvironment();
    orvi::installCrashTrace();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
