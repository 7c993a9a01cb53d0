#pragma once

#include "Orvi/API/APIClient.h"
#include "Orvi/Concurrency/MainThreadExecutor.h"
#include "OrviCore/Concurrency/AsyncStream.h"
#include "OrviCore/Concurrency/Task.h"
#include "OrviPlatform/NetworkPath/NetworkPathSource.h"

#include "tests/Support/ScriptedServer.h"
#include "tests/Support/TestDevServer.h"

#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orvi::testing {

inline const std::shared_ptr<Executor>& mainThread() {
    return MainThreadExecutor::shared();
}

// What a stream gave a consumer on the main thread, and whether it ended.
template <class T> struct Collected {
    std::vector<T> values;
    bool ended = false;
    std::shared_ptr<Job> consumer;

    // Waits (running the event loop) until `count` values have come; false after 10 s.
    bool reach(size_t count) {
        return QTest::qWaitFor([&] { return values.size() >= count; }, 10000);
    }
    bool end() {
        return QTest::qWaitFor([&] { return ended; }, 10000);
    }
};

template <class T> Task<void> collectInto(AsyncStream<T> stream, std::shared_ptr<Collected<T>> into) {
    while (auto value = co_await stream.next()) {
        into->values.push_back(std::move(*value));
    }
    into->ended = true;
}

template <class T> std::shared_ptr<Collected<T>> collect(AsyncStream<T> stream) {
    auto collected = std::make_shared<Collected<T>>();
    collected->consumer = Job::start(mainThread(), collectInto(std::move(stream), collected));
    return collected;
}

// The lines written to one logging category while it lives; one at a time.
// A network that never changes.
struct StillPaths : NetworkPathSource {
    bool start(Handler) override { return true; }
    void cancel() override {}
};

class LogLines {
  public:
    explicit LogLines(QByteArray category) {
        wanted() = std::move(category);
        lines().clear();
        previous_ =
            qInstallMessageHandler([](QtMsgType, const QMessageLogContext& context, const QString& text) {
                if (wanted() == context.category) {
                    lines().push_back(text.toStdString());
                }
            });
    }
    ~LogLines() { qInstallMessageHandler(previous_); }
    LogLines(const LogLines&) = delete;
    LogLines& operator=(const LogLines&) = delete;
    static std::vector<std::string>& lines() {
        static std::vector<std::string> written;
        return written;
    }

  private:
    static QByteArray& wanted() {
        static QByteArray category;
        return category;
    }
    QtMessageHandler previous_;
};

template <class T> Task<void> resultInto(Task<T> task, std::shared_ptr<std::optional<T>> into) {
    auto value = co_await std::move(task);
    into->emplace(std::move(value));
}

// Runs a core task on the main thread to its end.
template <class T> T run(Task<T> task) {
    auto result = std::make_shared<std::optional<T>>();
    const auto job = Job::start(mainThread(), resultInto(std::move(task), result));
    if (!QTest::qWaitFor([&] { return result->has_value(); }, 10000)) {
        ADD_FAILURE() << "the task did not end";
        return T{};
    }
    return std::move(**result);
}

// An API client over a scripted server, for exact requests and answers a real server never gives.
struct ScriptedBackend {
    ScriptedServer server;
    std::unique_ptr<APIClient> api =
        TestDevServer::clientOf(server.url().toString().toStdString(), "127.0.0.1",
                                {.subject = "s", .token = "t", .userId = "u", .deviceId = "d"});

    QByteArray body(int request) const {
        const QByteArray whole = server.requests().at(request);
        return whole.mid(whole.indexOf("\r\n\r\n") + 4);
    }
    QByteArray requestLine(int request) const {
        const QByteArray whole = server.requests().at(request);
        return whole.left(whole.indexOf("\r\n"));
    }
};

} // namespace orvi::testing
