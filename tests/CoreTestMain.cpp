#include "tests/Support/CrashTrace.h"

#include <gtest/gtest.h>

// GoogleTest for the programs without Qt.
int main(int argc, char** argv) {
    orvi::installCrashTrace();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
