#pragma once

#include "Orvi/API/APIClient.h"
#include "tests/Support/RunTask.h"
#include "tests/Support/ScriptedServer.h"

#include <QCoroTask>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace orvi {

inline void PrintTo(const APIError& error, std::ostream* out) {
    std::visit(
        [out]<class Case>(const Case& value) {
            if constexpr (std::is_same_v<Case, APIError::Service>) {
                *out << "service " << value.status << " " << value.code.value_or("-");
            } else {
                *out << "case " << APIError::Case(value).index();
            }
        },
        error.value);
}

} // namespace orvi

namespace orvi::testing {

// The local environment of a fake's address.
inline AppEnvironment environmentOf(const ScriptedServer& server) {
    return *AppEnvironment::make(AppEnvironmentID::local, server.url(), "links.example");
}

// A request as the fake read it, with the line that follows the machine's locale made neutral.
inline std::string wire(const QByteArray& request) {
    return QString::fromLatin1(request)
        .replace(QRegularExpression("Accept-Language: [^\r]*\r\n"), "Accept-Language: *\r\n")
        .toStdString();
}

// An authoriser that hands out the grants it is given, in order, and notes what it was told.
class ScriptedAuthorizer : public RequestAuthorizer {
  public:
    QCoro::Task<std::expected<RequestGrant, APIError>> authorization(std::optional<std::string> refusedToken,
                                                                     ContinuousClock::time_point,
                                                                     CancellationToken) override {
        refusals.push_back(std::move(refusedToken));
        if (grants.empty()) {
            co_return std::unexpected(APIError::offline());
        }
        auto grant = grants.front();
        grants.pop_front();
        co_return grant;
    }
    int64_t generation() const override { return currentGeneration; }
    void deviceRejected(int64_t generation) override { rejections.push_back(generation); }

    std::deque<std::expected<RequestGrant, APIError>> grants;
    int64_t currentGeneration = 1;
    std::vector<std::optional<std::string>> refusals;
    std::vector<int64_t> rejections;
};

// Every message of the "app.orvi.api" category while it lives.
class APILog {
  public:
    APILog() : previous_(qInstallMessageHandler(handler)) { lines().clear(); }
    ~APILog() { qInstallMessageHandler(previous_); }
    static std::vector<std::string>& lines() {
        static std::vector<std::string> captured;
        return captured;
    }

  private:
    static void handler(QtMsgType, const QMessageLogContext& context, const QString& message) {
        if (context.category != nullptr && std::string_view(context.category) == "app.orvi.api") {
            lines().push_back(message.toStdString());
        }
    }
    QtMessageHandler previous_;
};

} // namespace orvi::testing
