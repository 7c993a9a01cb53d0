#include "Orvi/API/NetworkSession.h"
#include "Orvi/API/OriginGuard.h"
#include "tests/Orvi/API/APITesting.h"
#include "tests/Support/TestEnvironment.h"

#include <QNetworkAccessManager>
#include <QSslSocket>
#include <QTimer>

#include <gtest/gtest.h>

#include <optional>

namespace orvi {

namespace {

using namespace orvi::testing;
using namespace std::chrono_literals;

using Headers = ScriptedServer::Headers;

constexpr TransferTimeouts shortTimeouts{2000ms, 5000ms};
// The app's own budget, for exchanges over TLS that no timeout should end: a handshake alone takes
// over a second under the sanitizers on a loaded machine, and an exchange that timed out would end
// offline as an untrusted one does.
const TransferTimeouts appTimeouts = APIClient::Configuration{}.timeouts;

struct Guarded : ::testing::Test {
    ScriptedServer server;
    APIClient client{environmentOf(server), nullptr, {.timeouts = shortTimeouts}};

    std::expected<APIClient::Body, APIError> fetch() {
        return run(client.send(Endpoint::drawingIdeas("en")));
    }
};

// A request through the guard of `origin` carrying both credentials and, for a body, its type.
OriginGuard::Result exchange(const NetworkSession& session, const QUrl& origin, const QUrl& url,
                             QByteArray verb, std::optional<QByteArray> body = std::nullopt,
                             CancellationToken cancellation = {}, TransferTimeouts timeouts = shortTimeouts) {
    QNetworkRequest request = session.request(url);
    request.setRawHeader("Authorization", "Bearer secret");
    request.setRawHeader("X-Device-Id", "device-1");
    if (body) {
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    }
    const OriginGuard guard(origin, timeouts);
    return run(
        guard.read(session.manager(), request, std::move(verb), std::move(body), std::move(cancellation)));
}

bool carriesCredentials(const QByteArray& request) {
    return request.contains("Authorization: Bearer secret\r\n") &&
           request.contains("X-Device-Id: device-1\r\n");
}

ScriptedServer::Reply redirect(int status, const QByteArray& location) {
    return ScriptedServer::answer(status, {}, {{"Location", location}});
}

} // namespace

TEST_F(Guarded, ASuccessBodyIsBoundedAt8MiBByItsAnnouncedOrCountedLength) {
    const QByteArray limit(OriginGuard::successLimit, 'a');
    server.enqueue(ScriptedServer::answer(200, limit));
    EXPECT_EQ(fetch()->bytes.size(), OriginGuard::successLimit);

    server.enqueue({ScriptedServer::send(ScriptedServer::head(200, {}, OriginGuard::successLimit + 1)),
                    ScriptedServer::stall()});
    EXPECT_EQ(fetch(), std::unexpected(APIError::malformed()));

    server.enqueue({ScriptedServer::send(ScriptedServer::head(200, {{"Connection", "close"}}, std::nullopt)),
                    ScriptedServer::send(limit + "b"), ScriptedServer::close()});
    EXPECT_EQ(fetch(), std::unexpected(APIError::malformed()));
}

TEST_F(Guarded, AnErrorBodyIsReadForItsCodeUpTo4096Bytes) {
    const QByteArray code = R"({"error":{"code":"GROUP_FULL"}})";
    const QByteArray padded = code + QByteArray(4096 - code.size(), ' ');
    server.enqueue({ScriptedServer::answer(409, padded),
                    ScriptedServer::answer(500, QByteArray(5000, ' ')),
                    {ScriptedServer::send(ScriptedServer::head(500, {{"Connection", "close"}}, std::nullopt) +
                                          padded + " "),
                     ScriptedServer::close()}});
    EXPECT_EQ(fetch(), std::unexpected(APIError::service(409, "GROUP_FULL")));
    EXPECT_EQ(fetch(), std::unexpected(APIError::service(500)));
    EXPECT_EQ(fetch(), std::unexpected(APIError::service(500)));
}

TEST_F(Guarded, ShortBodiesAndForeignBytesAreBrokenConnectionsAndOtherSchemesAreNotHTTP) {
    // Each on a server of its own, so that Qt's one resend after a dropped connection finds no
    // other test's reply. Qt reads a peer speaking another protocol as a connection that closed.
    const std::vector<std::pair<ScriptedServer::Reply, APIError>> cases = {
        {{ScriptedServer::send(ScriptedServer::head(200, {}, 10) + "12345"), ScriptedServer::close()},
         APIError::offline()},
        {{ScriptedServer::send(ScriptedServer::head(200, {{"Connection", "close"}}, 10) + "12345"),
          ScriptedServer::close()},
         APIError::offline()},
        {{ScriptedServer::send("SSH-2.0-OpenSSH_9.2\r\n\r\n"), ScriptedServer::close()}, APIError::offline()},
        {{ScriptedServer::close()}, APIError::offline()},
    };
    for (const auto& [reply, error] : cases) {
        ScriptedServer fake;
        fake.enqueue({reply, reply});
        APIClient once(environmentOf(fake), nullptr, {.timeouts = shortTimeouts});
        EXPECT_EQ(run(once.send(Endpoint::drawingIdeas("en"))), std::unexpected(error))
            << reply.front().bytes.toStdString();
    }

    NetworkSession session;
    EXPECT_EQ(exchange(session, server.url(), QUrl("data:application/json,{}"), "GET"),
              std::unexpected(APIError::malformed()));
}

TEST_F(Guarded, BothTimeoutsEndOffline) {
    APIClient hasty(environmentOf(server), nullptr, {.timeouts = {100ms, 5000ms}});
    server.enqueue({ScriptedServer::send(ScriptedServer::head(200, {}, 10) + "1"), ScriptedServer::stall()});
    EXPECT_EQ(run(hasty.send(Endpoint::drawingIdeas("en"))), std::unexpected(APIError::offline()));

    APIClient brief(environmentOf(server), nullptr, {.timeouts = {1000ms, 300ms}});
    ScriptedServer::Reply drip{ScriptedServer::send(ScriptedServer::head(200, {}, 20))};
    for (int i = 0; i < 20; ++i) {
        drip.push_back(ScriptedServer::pause(50));
        drip.push_back(ScriptedServer::send("x"));
    }
    server.enqueue(drip);
    EXPECT_EQ(run(brief.send(Endpoint::drawingIdeas("en"))), std::unexpected(APIError::offline()));
}

TEST_F(Guarded, CancellingBeforeTheReplyOrDuringTheHeadOrBodyEndsCancelled) {
    NetworkSession session;
    CancellationToken early;
    early.cancel();
    EXPECT_EQ(exchange(session, server.url(), server.url("/a"), "GET", std::nullopt, early),
              std::unexpected(APIError::cancelled()));
    EXPECT_EQ(run(client.send(Endpoint::drawingIdeas("en"), early)), std::unexpected(APIError::cancelled()));

    server.enqueue(
        {{ScriptedServer::stall()},
         {ScriptedServer::send(ScriptedServer::head(200, {}, 100) + "partial"), ScriptedServer::stall()}});
    for (int i = 0; i < 2; ++i) {
        CancellationToken token;
        // 100 ms after the server has read the request, however slowly it came, so that each
        // exchange takes its own answer of the script.
        const auto before = server.requests().size();
        QTimer arrival;
        arrival.callOnTimeout([&] {
            if (server.requests().size() > before) {
                arrival.stop();
                QTimer::singleShot(100, [token] { token.cancel(); });
            }
        });
        arrival.start(5);
        EXPECT_EQ(exchange(session, server.url(), server.url("/b"), "GET", std::nullopt, token),
                  std::unexpected(APIError::cancelled()));
    }

    // An answer that came in whole before the cancellation stands.
    server.enqueue(ScriptedServer::answer(200, "{}"));
    CancellationToken late;
    const auto answer = exchange(session, server.url(), server.url("/c"), "GET", std::nullopt, late);
    late.cancel();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->body, "{}");
    // The exchanges cancelled before they began sent nothing, so took none of the script's answers.
    for (const QByteArray& request : server.requests()) {
        EXPECT_TRUE(request.startsWith("GET /b ") || request.startsWith("GET /c ")) << request.toStdString();
    }
}

TEST(OriginGuard, RedirectsKeepCredentialsOnlyOnTheAPIsOriginAndFollowEachMethodRule) {
    ScriptedServer api;
    ScriptedServer other;
    NetworkSession session;
    const QUrl origin = api.url();
    const QByteArray elsewhere = other.url("/landing").toEncoded();
    struct Case {
        QByteArray verb;
        bool withBody;
        int status;
        QByteArray location;
        bool toOther;
        QByteArray followedLine;
        bool bodyFollows;
    };
    const std::vector<Case> cases = {
        {"POST", true, 302, "/api/v1/next", false, "GET /api/v1/next HTTP/1.1", false},
        {"POST", true, 301, "next", false, "GET /api/v1/next HTTP/1.1", false},
        {"PUT", true, 303, "/done", false, "GET /done HTTP/1.1", false},
        {"PUT", true, 302, "/kept", false, "PUT /kept HTTP/1.1", true},
        {"POST", true, 307, "/same", false, "POST /same HTTP/1.1", true},
        {"PATCH", true, 308, "/same", false, "PATCH /same HTTP/1.1", true},
        {"GET", false, 302, elsewhere, true, "GET /landing HTTP/1.1", false},
        {"DELETE", false, 308, elsewhere, true, "DELETE /landing HTTP/1.1", false},
    };
    for (const auto& c : cases) {
        api.enqueue(redirect(c.status, c.location));
        (c.toOther ? other : api).enqueue(ScriptedServer::answer(200, "{}"));
        const auto answer = exchange(session, origin, api.url("/api/v1/start"), c.verb,
                                     c.withBody ? std::optional<QByteArray>("{\"a\":1}") : std::nullopt);
        ASSERT_TRUE(answer) << c.verb.toStdString() << " " << c.status;
        const QByteArray followed = (c.toOther ? other : api).requests().last();
        EXPECT_TRUE(followed.startsWith(c.followedLine + "\r\n")) << followed.toStdString();
        EXPECT_EQ(carriesCredentials(followed), !c.toOther) << c.status;
        EXPECT_EQ(followed.endsWith("{\"a\":1}"), c.bodyFollows) << c.status;
        EXPECT_EQ(followed.contains("Content-Type"), c.bodyFollows) << c.status;
    }
}

TEST(OriginGuard, RefusedRedirectsEndUnknownAndSendNothingOn) {
    ScriptedServer api;
    ScriptedServer other;
    NetworkSession session;
    const QByteArray elsewhere = other.url("/x").toEncoded();
    api.enqueue({redirect(307, elsewhere), redirect(308, elsewhere), redirect(302, "ftp://127.0.0.1/x"),
                 redirect(302, "data:text/plain,x")});
    EXPECT_EQ(exchange(session, api.url(), api.url("/a"), "POST", "{}"),
              std::unexpected(APIError::unknown()));
    EXPECT_EQ(exchange(session, api.url(), api.url("/a"), "PUT", "{}"), std::unexpected(APIError::unknown()));
    EXPECT_EQ(exchange(session, api.url(), api.url("/a"), "GET"), std::unexpected(APIError::unknown()));
    EXPECT_EQ(exchange(session, api.url(), api.url("/a"), "GET"), std::unexpected(APIError::unknown()));
    EXPECT_EQ(other.connections(), 0);

    for (int hop = 0; hop <= NetworkExchange::maxRedirects; ++hop) {
        api.enqueue(redirect(302, "/loop"));
    }
    EXPECT_EQ(exchange(session, api.url(), api.url("/a"), "GET"), std::unexpected(APIError::unknown()));
    for (int hop = 0; hop < NetworkExchange::maxRedirects; ++hop) {
        api.enqueue(redirect(302, "/loop"));
    }
    api.enqueue(ScriptedServer::answer(204));
    EXPECT_TRUE(exchange(session, api.url(), api.url("/a"), "GET"));
}

// The manager goes with its API client, here once a redirect has come and before it is followed.
TEST(OriginGuard, AManagerThatGoesBetweenTwoHopsEndsTheExchangeCancelled) {
    ScriptedServer server;
    server.enqueue({redirect(302, "/next"), {ScriptedServer::stall()}});
    auto session = std::make_unique<NetworkSession>();
    QObject::connect(&session->manager(), &QNetworkAccessManager::finished,
                     [&session] { QTimer::singleShot(0, [&session] { session.reset(); }); });
    EXPECT_EQ(exchange(*session, server.url(), server.url("/a"), "GET"),
              std::unexpected(APIError::cancelled()));
    EXPECT_EQ(server.requests().size(), 1);
}

TEST(OriginGuard, HTTPSNeverRedirectsDownToPlainHTTPAndTrustIsChecked) {
    ASSERT_TRUE(QSslSocket::supportsSsl());
    const auto& certificates = TestCertificates::shared();
    ScriptedServer secure(certificates.loopback);
    ScriptedServer plain;
    NetworkSession trusting({certificates.authority});
    const auto get = [&](const NetworkSession& session) {
        return exchange(session, secure.url(), secure.url("/a"), "GET", std::nullopt, {}, appTimeouts);
    };
    secure.enqueue({redirect(302, plain.url("/x").toEncoded()), ScriptedServer::answer(200, "{}")});
    EXPECT_EQ(get(trusting), std::unexpected(APIError::unknown()));
    EXPECT_EQ(plain.connections(), 0);
    const auto trusted = get(trusting);
    ASSERT_TRUE(trusted);
    EXPECT_EQ(trusted->body, "{}");

    NetworkSession systemTrustOnly;
    EXPECT_EQ(get(systemTrustOnly), std::unexpected(APIError::offline()));
}

TEST(OriginGuard, TheOriginIsSchemeHostAndEffectivePortWithoutCase) {
    const QUrl origin("https://API.example.test/");
    EXPECT_TRUE(NetworkExchange::isSameOrigin(QUrl("HTTPS://api.EXAMPLE.test:443/other?x"), origin));
    EXPECT_FALSE(NetworkExchange::isSameOrigin(QUrl("https://api.example.test:8443/"), origin));
    EXPECT_FALSE(NetworkExchange::isSameOrigin(QUrl("http://api.example.test/"), origin));
    EXPECT_FALSE(NetworkExchange::isSameOrigin(QUrl("https://cdn.example.test/"), origin));
    EXPECT_TRUE(NetworkExchange::isSameOrigin(QUrl("http://h/"), QUrl("http://h:80/")));
    EXPECT_FALSE(NetworkExchange::isSameOrigin(QUrl(), origin));
}

TEST(NetworkSession, TheDevelopmentCAIsTrustedInTheLocalEnvironmentOnly) {
    ScriptedServer secure(TestCertificates::shared().loopback);
    secure.enqueue({ScriptedServer::answer(200, "{}"), ScriptedServer::answer(200, "{}")});
    std::optional<EnvironmentOverride> authority(std::in_place, "ORVI_LOCAL_CA",
                                                 TestCertificates::shared().authorityFile().toStdString());
    EXPECT_EQ(NetworkSession::localAuthorities(AppEnvironmentID::local),
              QList<QSslCertificate>{TestCertificates::shared().authority});
    EXPECT_TRUE(NetworkSession::localAuthorities(AppEnvironmentID::staging).isEmpty());
    APIClient local(*AppEnvironment::make(AppEnvironmentID::local, secure.url(), "h"), nullptr);
    APIClient staging(*AppEnvironment::make(AppEnvironmentID::staging, secure.url(), "h"), nullptr);
    authority.reset();
    EXPECT_TRUE(NetworkSession::localAuthorities(AppEnvironmentID::local).isEmpty());
    EXPECT_TRUE(run(local.send(Endpoint::drawingIdeas("en"))));
    EXPECT_EQ(run(staging.send(Endpoint::drawingIdeas("en"))), std::unexpected(APIError::offline()));
}

} // namespace orvi
