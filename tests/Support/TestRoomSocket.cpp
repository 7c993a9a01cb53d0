#include "tests/Support/TestRoomSocket.h"

#include <QTest>
#include <gtest/gtest.h>

namespace orvi::testing {

namespace {

constexpr int patience = 10'000; // milliseconds

} // namespace

TestRoomSocket::TestRoomSocket() {
    QObject::connect(&socket_, &QWebSocket::textMessageReceived, [this](const QString& text) {
        auto frame = api::decode<api::LiveRoomFrameDTO>(text.toStdString());
        EXPECT_TRUE(frame.has_value()) << text.toStdString();
        frames_.push_back(frame.value_or(api::LiveRoomFrameDTO{}));
    });
    QObject::connect(&socket_, &QWebSocket::disconnected, [this] { ended_ = true; });
}

bool TestRoomSocket::open(const QNetworkRequest& request) {
    socket_.open(request);
    EXPECT_TRUE(QTest::qWaitFor(
        [this] { return socket_.state() == QAbstractSocket::ConnectedState || ended_; }, patience));
    return socket_.state() == QAbstractSocket::ConnectedState;
}

void TestRoomSocket::send(const std::string& text) {
    socket_.sendTextMessage(QString::fromStdString(text));
}

api::LiveRoomFrameDTO TestRoomSocket::frame(size_t count) {
    if (!QTest::qWaitFor([&] { return frames_.size() >= count; }, patience)) {
        ADD_FAILURE() << "frame " << count << " never came";
        return {};
    }
    return frames_[count - 1];
}

std::optional<int> TestRoomSocket::closed() {
    if (!QTest::qWaitFor([this] { return ended_; }, patience)) {
        return std::nullopt;
    }
    // As a number: the rooms close with codes of their own (4409), which Qt's enumeration does not list.
    return static_cast<int>(socket_.closeCode());
}

} // namespace orvi::testing
