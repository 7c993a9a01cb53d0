#include "OrviPlatform/NetworkPath/NetworkWatch.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <vector>

using namespace orvi;

TEST(NetworkWatch, OnlyADisconnectedDeviceIsOffline) {
    using enum QNetworkInformation::Reachability;
    for (const auto reachability : {Unknown, Local, Site, Online}) {
        EXPECT_TRUE(NetworkWatch::isOnline(reachability));
    }
    EXPECT_FALSE(NetworkWatch::isOnline(Disconnected));
}

TEST(NetworkWatch, TheFirstReportComesFromTheEventLoop) {
    std::vector<bool> reports;
    NetworkWatch watch([&reports](bool online) { reports.push_back(online); });
    EXPECT_TRUE(reports.empty());
    QElapsedTimer timer;
    timer.start();
    while (reports.empty() && timer.elapsed() < 2000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    EXPECT_FALSE(reports.empty());
}
