#include "OrviPlatform/Camera/CameraFrames.h"

#include <QCoreApplication>
#include <QVideoFrame>

#include <gtest/gtest.h>

using namespace orvi;

TEST(CameraFrames, AFollowerHearsOnceAPassOfItsLoopAndReadsTheNewest) {
    CameraFrames frames;
    QObject context;
    int calls = 0;
    QSize seen;
    auto following = frames.follow(&context, [&] {
        ++calls;
        seen = frames.newest().size();
    });
    for (const int width : {16, 32, 64}) {
        frames.push(QVideoFrame(QVideoFrameFormat({width, 8}, QVideoFrameFormat::Format_Y8)));
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seen, QSize(64, 8));

    frames.push(QVideoFrame(QVideoFrameFormat({8, 8}, QVideoFrameFormat::Format_Y8)));
    following.reset(); // a call already on its way finds the follower gone
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, 1);
}
