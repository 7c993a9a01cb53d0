#include "OrviPlatform/Concurrency/TaskScope.h"
#include "OrviPlatform/OAuth/OAuthFlow.h"
#include "tests/Support/ScriptedServer.h"
#include "tests/Support/TestBrowser.h"

#include <QApplication>
#include <QJsonDocument>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace orvi {
namespace {

using namespace std::chrono_literals;
using testing::ScriptedServer;
using testing::TestBrowser;

constexpr char tokens[] = R"({"id_token":"the-id-token","access_token":"the-access-token"})";

// The answer a provider's page sends back: the query or form of the redirect to the listener.
QByteArray answerFields(const QUrlQuery& authorization, const QByteArray& fields) {
    return fields + "&state=" + QUrl::toPercentEncoding(authorization.queryItemValue("state"));
}

QUrl redirectURI(const QUrlQuery& authorization) {
    return QUrl(authorization.queryItemValue("redirect_uri", QUrl::FullyDecoded));
}

// The field `name` of a form-encoded body.
QString formField(const QByteArray& request, const QString& name) {
    QByteArray body = request.mid(request.indexOf("\r\n\r\n") + 4);
    return QUrlQuery(QString::fromUtf8(body.replace('+', ' '))).queryItemValue(name, QUrl::FullyDecoded);
}

class OAuthFlowTest : public ::testing::Test {
  protected:
    OAuthFlowTest() {
        window.setAttribute(Qt::WA_DontShowOnScreen);
        window.show();
        QApplication::setActiveWindow(&window);
    }
    // An authorisation a test left waiting ends now, before the flow goes.
    ~OAuthFlowTest() override {
        flow.cancel();
        QApplication::setActiveWindow(nullptr);
    }

    OAuthRequest request() const {
        return {.settings = {.authorizationEndpoint = provider.url("/authorize"),
                             .tokenEndpoint = provider.url("/token"),
                             .clientID = "orvi-desktop",
                             .scopes = {"openid", "email"}}};
    }
    // Starts an authorisation; its outcome lands in `outcome`.
    void start(OAuthRequest request) {
        outcome.reset();
        tasks.start([](OAuthFlow& flow, OAuthRequest request,
                       std::optional<OAuthOutcome>& outcome) -> QCoro::Task<void> {
            outcome = co_await flow.authorize(std::move(request));
        }(flow, std::move(request), outcome));
    }
    OAuthOutcome finished() {
        EXPECT_TRUE(QTest::qWaitFor([&] { return outcome.has_value(); }, 5000));
        return outcome.value_or(OAuthOutcome{OAuthOutcome::Failed{}});
    }
    OAuthOutcome run(OAuthRequest request) {
        start(std::move(request));
        return finished();
    }
    // The browser follows the provider's redirect with these fields.
    void answerWith(QByteArray fields) {
        browser.onOpen = [this, fields](const QUrl& url) {
            const QUrlQuery query(url);
            QUrl target = redirectURI(query);
            target.setQuery(answerFields(query, fields));
            browser.send(target.port(), TestBrowser::request("GET", target));
        };
    }

    QWidget window;
    TestBrowser browser;
    ScriptedServer provider;
    OAuthFlow flow;
    std::optional<OAuthOutcome> outcome;
    TaskScope tasks;
};

TEST_F(OAuthFlowTest, TheCodeComesBackToTheListenerAndIsTradedWithItsVerifier) {
    provider.enqueue(ScriptedServer::answer(200, tokens, {{"Content-Type", "application/json"}}));
    answerWith("code=the%2Fcode");
    OAuthRequest asked = request();
    asked.settings.clientSecret = "not+secret";
    asked.parameters = {{"prompt", "select_account"}};
    const OAuthOutcome outcome = run(asked);

    const auto* granted = std::get_if<OAuthOutcome::Granted>(&outcome.value);
    ASSERT_TRUE(granted);
    EXPECT_EQ(granted->answer.at("code"), "the/code");
    EXPECT_EQ(granted->tokens.value("id_token").toString(), "the-id-token");
    ASSERT_EQ(browser.opened().size(), 1);
    const QUrl opened = browser.opened().front();
    EXPECT_EQ(opened.adjusted(QUrl::RemoveQuery), provider.url("/authorize"));
    const QUrlQuery query(opened);
    EXPECT_EQ(query.queryItemValue("response_type"), "code");
    EXPECT_EQ(query.queryItemValue("client_id"), "orvi-desktop");
    EXPECT_EQ(query.queryItemValue("scope", QUrl::FullyDecoded), "openid email");
    EXPECT_EQ(query.queryItemValue("prompt"), "select_account");
    EXPECT_EQ(query.queryItemValue("code_challenge_method"), "S256");
    EXPECT_EQ(query.queryItemValue("state").size(), OAuthFlow::stateLength);
    const QUrl redirect = redirectURI(query);
    EXPECT_EQ(redirect.host(), "127.0.0.1");
    EXPECT_EQ(redirect.path(), "/callback");
    EXPECT_EQ(browser.statusLines(), QList<QByteArray>{"HTTP/1.1 200 OK"});
    EXPECT_TRUE(browser.answers.front().contains("close this tab"));

    ASSERT_EQ(provider.requests().size(), 1);
    const QByteArray exchange = provider.requests().front();
    EXPECT_TRUE(exchange.startsWith("POST /token "));
    EXPECT_EQ(formField(exchange, "grant_type"), "authorization_code");
    EXPECT_EQ(formField(exchange, "code"), "the/code");
    EXPECT_EQ(formField(exchange, "client_id"), "orvi-desktop");
    EXPECT_EQ(formField(exchange, "client_secret"), "not+secret");
    EXPECT_EQ(formField(exchange, "redirect_uri"), redirect.toString());
    const QString verifier = formField(exchange, "code_verifier");
    EXPECT_EQ(verifier.size(), OAuthFlow::verifierLength);
    EXPECT_EQ(OAuthFlow::codeChallenge(verifier), query.queryItemValue("code_challenge"));
}

TEST_F(OAuthFlowTest, EachAuthorisationHasAStateAndAVerifierOfItsOwn) {
    EXPECT_NE(OAuthFlow::randomText(32), OAuthFlow::randomText(32));
    const QString text = OAuthFlow::randomText(500);
    EXPECT_TRUE(std::ranges::all_of(text, [](QChar c) {
        return c.isLetterOrNumber() || c == '-' || c == '.' || c == '_' || c == '~';
    })) << text.toStdString();
    // RFC 7636's worked example.
    EXPECT_EQ(OAuthFlow::codeChallenge("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk"),
              "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM");
}

TEST_F(OAuthFlowTest, TheListenerRefusesEverythingButOneWellFormedAnswerWithItsState) {
    provider.enqueue(ScriptedServer::answer(200, tokens));
    const QByteArray longHeader = "X-Padding: " + QByteArray(9000, 'a') + "\r\n";
    struct Case {
        const char* what;
        std::function<QByteArray(const QUrl& redirect, const QByteArray& state)> request;
        QByteArray status;
    };
    const std::vector<Case> cases{
        {"another path",
         [](const QUrl& r, const QByteArray& s) {
             return TestBrowser::request("GET", QUrl(r.toString() + "x?code=c&state=" + s));
         },
         "404"},
        {"the browser's icon",
         [](const QUrl& r, const QByteArray&) {
             return TestBrowser::request("GET", r.resolved(QUrl("/favicon.ico")));
         },
         "404"},
        {"no state",
         [](const QUrl& r, const QByteArray&) {
             return TestBrowser::request("GET", QUrl(r.toString() + "?code=c"));
         },
         "400"},
        {"a wrong state",
         [](const QUrl& r, const QByteArray&) {
             return TestBrowser::request("GET", QUrl(r.toString() + "?code=c&state=guessed"));
         },
         "400"},
        {"the state twice",
         [](const QUrl& r, const QByteArray& s) {
             return TestBrowser::request("GET", QUrl(r.toString() + "?code=c&state=" + s + "&state=" + s));
         },
         "400"},
        {"a field that is not UTF-8",
         [](const QUrl& r, const QByteArray& s) {
             return TestBrowser::request("GET", QUrl(r.toString() + "?code=%FF&state=" + s));
         },
         "400"},
        {"a form post to a query listener",
         [](const QUrl& r, const QByteArray& s) {
             return TestBrowser::request("POST", r, "code=c&state=" + s);
         },
         "405"},
        {"a GET with a body",
         [](const QUrl& r, const QByteArray& s) {
             return TestBrowser::request("GET", QUrl(r.toString() + "?code=c&state=" + s), "x");
         },
         "400"},
        {"a chunked body",
         [](const QUrl& r, const QByteArray& s) {
             return "GET " + r.path().toUtf8() + "?code=c&state=" + s +
                    " HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n";
         },
         "501"},
        {"an oversized head",
         [&](const QUrl& r, const QByteArray& s) {
             return "GET " + r.path().toUtf8() + "?code=c&state=" + s + " HTTP/1.1\r\n" + longHeader + "\r\n";
         },
         "431"},
        {"no HTTP at all", [](const QUrl&, const QByteArray&) { return QByteArray("hello\r\n\r\n"); }, "400"},
        {"a header line without a name",
         [](const QUrl& r, const QByteArray& s) {
             return "GET " + r.path().toUtf8() + "?code=c&state=" + s + " HTTP/1.1\r\n: x\r\n\r\n";
         },
         "400"},
    };
    QUrl redirect;
    QByteArray state;
    browser.onOpen = [&](const QUrl& url) {
        const QUrlQuery query(url);
        redirect = redirectURI(query);
        state = QUrl::toPercentEncoding(query.queryItemValue("state", QUrl::FullyDecoded));
        for (const Case& each : cases) {
            browser.send(redirect.port(), each.request(redirect, state));
        }
    };
    start(request());
    ASSERT_TRUE(QTest::qWaitFor([&] { return browser.answers.size() == qsizetype(cases.size()); }, 5000));
    EXPECT_FALSE(outcome) << "still waiting";
    QList<QByteArray> statuses = browser.statusLines();
    for (size_t index = 0; index < cases.size(); ++index) {
        EXPECT_TRUE(std::ranges::any_of(statuses, [&](const QByteArray& line) {
            return line.startsWith("HTTP/1.1 " + cases[index].status);
        })) << cases[index].what;
    }
    std::multiset<QByteArray> expected, seen;
    for (const Case& each : cases) {
        expected.insert(each.status);
    }
    for (const QByteArray& line : statuses) {
        seen.insert(line.mid(9, 3));
    }
    EXPECT_EQ(seen, expected);

    browser.send(redirect.port(),
                 TestBrowser::request("GET", QUrl(redirect.toString() + "?code=c&state=" + state)));
    EXPECT_TRUE(std::holds_alternative<OAuthOutcome::Granted>(finished().value));
    // One answer only: the listener is gone.
    browser.send(redirect.port(),
                 TestBrowser::request("GET", QUrl(redirect.toString() + "?code=c&state=" + state)));
    EXPECT_TRUE(QTest::qWaitFor([&] { return browser.refusedConnections == 1; }, 5000));
}

TEST_F(OAuthFlowTest, AnAnswerOfRefusalOrWithoutAUsableCodeEndsTheAuthorisation) {
    struct Case {
        QByteArray fields;
        std::optional<ScriptedServer::Reply> exchange;
        int outcome; // the index of the outcome's case
    };
    const std::vector<Case> cases{
        {"error=access_denied", std::nullopt, 1},
        {"error=user_cancelled_authorize", std::nullopt, 1},
        {"error=server_error", std::nullopt, 2},
        {"scope=openid", std::nullopt, 2},
        {"code=", std::nullopt, 2},
        {"code=c", ScriptedServer::answer(400, R"({"error":"invalid_grant"})"), 2},
        {"code=c", ScriptedServer::answer(200, "not json"), 2},
        {"code=c", ScriptedServer::answer(200, QByteArray(OAuthFlow::largestTokenAnswer + 1, ' ')), 2},
        {"code=c", ScriptedServer::Reply{ScriptedServer::close()}, 2},
    };
    for (const Case& each : cases) {
        if (each.exchange) {
            provider.enqueue(*each.exchange);
        }
        answerWith(each.fields);
        EXPECT_EQ(run(request()).value.index(), size_t(each.outcome)) << each.fields.toStdString();
    }
}

TEST_F(OAuthFlowTest, TheCallerOrTheTimeLimitCancelsAndNoWindowFails) {
    OAuthRequest patient = request();
    patient.settings.timeLimit = 50ms;
    EXPECT_TRUE(std::holds_alternative<OAuthOutcome::Cancelled>(run(patient).value)) << "a closed tab";

    browser.onOpen = [this](const QUrl&) { QTimer::singleShot(0, &flow, &OAuthFlow::cancel); };
    EXPECT_TRUE(std::holds_alternative<OAuthOutcome::Cancelled>(run(request()).value));

    provider.enqueue(ScriptedServer::Reply{ScriptedServer::stall()});
    answerWith("code=c");
    start(request());
    ASSERT_TRUE(QTest::qWaitFor([&] { return provider.requests().size() == 1; }, 5000));
    flow.cancel();
    EXPECT_TRUE(std::holds_alternative<OAuthOutcome::Cancelled>(finished().value)) << "during the exchange";

    QApplication::setActiveWindow(nullptr);
    const qsizetype opened = browser.opened().size();
    EXPECT_TRUE(std::holds_alternative<OAuthOutcome::Failed>(run(request()).value));
    EXPECT_EQ(browser.opened().size(), opened) << "no browser without a window";
}

// Before, an authorisation whose flow went waited out its time limit (minutes) for an answer nobody
// would take.
TEST_F(OAuthFlowTest, AnAuthorisationUnderWayWhenItsFlowGoesEndsCancelledAtOnce) {
    struct Case {
        const char* when;
        bool answered; // the browser brings a code, whose exchange stalls
    };
    for (const Case& each : {Case{"waiting for the browser", false}, Case{"during the exchange", true}}) {
        auto going = std::make_unique<OAuthFlow>();
        if (each.answered) {
            provider.enqueue(ScriptedServer::Reply{ScriptedServer::stall()});
            answerWith("code=c");
        } else {
            browser.onOpen = [](const QUrl&) {};
        }
        const qsizetype asked = provider.requests().size();
        std::optional<OAuthOutcome> ended;
        tasks.start([](OAuthFlow& flow, OAuthRequest request,
                       std::optional<OAuthOutcome>& outcome) -> QCoro::Task<void> {
            outcome = co_await flow.authorize(std::move(request));
        }(*going, request(), ended));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return each.answered ? provider.requests().size() > asked : !browser.opened().isEmpty(); },
            5000))
            << each.when;
        going.reset();
        ASSERT_TRUE(ended.has_value()) << each.when;
        EXPECT_TRUE(std::holds_alternative<OAuthOutcome::Cancelled>(ended->value)) << each.when;
    }
}

TEST_F(OAuthFlowTest, AFormPostAnswerIsTakenAsItIsWithoutAnExchange) {
    browser.onOpen = [this](const QUrl& url) {
        const QUrlQuery query(url);
        const QUrl target = redirectURI(query);
        browser.send(target.port(), TestBrowser::request("GET", QUrl(target.toString() + "?state=x")));
        browser.send(
            target.port(),
            TestBrowser::request(
                "POST", target, answerFields(query, "code=c&&id_token=t&user=%7B%22n%22%3A%22Ada+L%22%7D&")));
    };
    OAuthRequest asked = request();
    asked.settings.tokenEndpoint = QUrl();
    asked.answer = LoopbackRedirectListener::Answer::formPost;
    asked.responseType = "code id_token";
    asked.parameters = {{"response_mode", "form_post"}, {"nonce", "hashed"}};
    const OAuthOutcome outcome = run(asked);
    const auto* granted = std::get_if<OAuthOutcome::Granted>(&outcome.value);
    ASSERT_TRUE(granted);
    EXPECT_EQ(granted->answer.at("id_token"), "t");
    EXPECT_EQ(granted->answer.at("user"), R"({"n":"Ada L"})");
    EXPECT_TRUE(granted->tokens.isEmpty());
    EXPECT_TRUE(provider.requests().isEmpty());
    EXPECT_EQ(browser.lastQuery().queryItemValue("response_type", QUrl::FullyDecoded), "code id_token");
    EXPECT_EQ(browser.lastQuery().queryItemValue("nonce"), "hashed");
    ASSERT_TRUE(QTest::qWaitFor([&] { return browser.answers.size() == 2; }, 5000));
    EXPECT_TRUE(browser.statusLines().contains("HTTP/1.1 405 Method Not Allowed"));
}

TEST(OAuthSettings, AreReadOverTheirDefaultsAndKeepEndpointsOffPlainRemoteHTTP) {
    const OAuthSettings defaults{.authorizationEndpoint = QUrl("https://accounts.example/auth"),
                                 .tokenEndpoint = QUrl("https://accounts.example/token"),
                                 .scopes = {"openid"}};
    const auto read = [&](const char* json) {
        return OAuthSettings::read(QJsonDocument::fromJson(json).object(), defaults);
    };
    const auto plain = read(R"({"CLIENT_ID": "id"})");
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->clientID, "id");
    EXPECT_EQ(plain->tokenEndpoint, defaults.tokenEndpoint);
    EXPECT_EQ(plain->scopes, defaults.scopes);
    const auto local = read(R"({"CLIENT_ID": "id", "CLIENT_SECRET": "s", "AUTH_URI": "http://127.0.0.1:9/a",
                                "TOKEN_URI": "http://localhost:9/t"})");
    ASSERT_TRUE(local);
    EXPECT_EQ(local->clientSecret, "s");
    EXPECT_EQ(local->authorizationEndpoint, QUrl("http://127.0.0.1:9/a"));
    EXPECT_TRUE(read(R"({"CLIENT_ID": "id", "TOKEN_URI": ""})")->tokenEndpoint.isEmpty());
    for (const char* refused : {R"({})", R"({"CLIENT_ID": ""})", R"({"CLIENT_ID": 7})",
                                R"({"CLIENT_ID": "id", "AUTH_URI": "http://accounts.example/auth"})",
                                R"({"CLIENT_ID": "id", "TOKEN_URI": "http://10.0.0.1/token"})",
                                R"({"CLIENT_ID": "id", "AUTH_URI": "https://user@accounts.example/auth"})",
                                R"({"CLIENT_ID": "id", "AUTH_URI": "not a url"})"}) {
        EXPECT_FALSE(read(refused)) << refused;
    }
}

} // namespace
} // namespace orvi
