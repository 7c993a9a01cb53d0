#pragma once

#include "OrviPlatform/Concurrency/TaskScope.h"
#include "OrviPlatform/OAuth/LoopbackRedirectListener.h"
#include "OrviPlatform/OAuth/OAuthSettings.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QObject>

#include <utility>
#include <variant>
#include <vector>

namespace orvi {

// What one authorisation asks the server for.
struct OAuthRequest {
    OAuthSettings settings;
    QString responseType = "code";
    LoopbackRedirectListener::Answer answer = LoopbackRedirectListener::Answer::query;
    // Further parameters of the authorisation request: a nonce, a response mode.
    std::vector<std::pair<QString, QString>> parameters;
};

// How one authorisation ended.
struct OAuthOutcome {
    struct Granted {
        // The answer's fields (code, id_token and what else the server sent).
        OAuthFields answer;
        // The token endpoint's answer to the code; empty when there is no token endpoint.
        QJsonObject tokens;
    };
    // Refused by the person, ended by the caller, or not finished in time.
    struct Cancelled {};
    // Anything else: no active window, no browser, an error answer, a failed exchange.
    struct Failed {};
    std::variant<Granted, Cancelled, Failed> value;
};

// Authorisation for native apps: the system browser shows the server's sign-in, which redirects to a
// one-shot listener on the loopback interface with the code, bound to this request by a random `state`
// and to this app by PKCE (S256); the code is then traded for tokens at the token endpoint. It needs an
// active app window, the one the person signs in from, which is raised again once the answer came.
// An authorisation still under way when the flow goes ends cancelled. Main thread.
class OAuthFlow : public QObject {
    Q_OBJECT
  public:
    static constexpr int stateLength = 32;
    static constexpr int verifierLength = 64;
    static constexpr qint64 largestTokenAnswer = 64 * 1024;

    OAuthFlow();
    ~OAuthFlow() override;

    QCoro::Task<OAuthOutcome> authorize(OAuthRequest request);
    // Ends every authorisation under way as cancelled.
    void cancel();

    // `length` characters drawn uniformly from the unreserved URL characters, from the system's secure
    // random source.
    static QString randomText(int length);
    // The S256 challenge of a PKCE verifier: unpadded base64url of its SHA-256.
    static QString codeChallenge(const QString& verifier);

  private:
    QCoro::Task<std::optional<QJsonObject>> exchange(const OAuthSettings& settings, QString code,
                                                     QUrl redirectURI, QString verifier,
                                                     CancellationToken cancellation);

    QNetworkAccessManager network_;
    // The authorisations under way, each held while its caller awaits it.
    TaskScope tasks_;
};

} // namespace orvi
