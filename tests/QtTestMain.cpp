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
    const int result = RUN_ALL_TESTS();
    // What a test ends (a stream closed, a sleep cancelled, an object deleted later) resumes on a later
    // turn of the event loop, which the next test gives it; the last test gets those turns here, so
    // that its work ends before the program does rather than stay suspended. Each turn delivers what
    // the one before posted; no chain in the app is this long.
    for (int turn = 0; turn < 50; ++turn) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    return result;
}
