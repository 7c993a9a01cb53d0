#include "OrviPlatform/OAuth/OAuthFlow.h"

#include "OrviPlatform/Network/ReplyEnd.h"

#include <QApplication>
#include <QCoroNetworkReply>
#include <QCoroSignal>
#include <QCryptographicHash>
#include <QDesktopServices>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QPointer>
#include <QRandomGenerator>
#include <QTimer>
#include <QWidget>

namespace orvi {

namespace {

constexpr int transferTimeoutMillis = 30'000;
constexpr char unreserved[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~";

// Fields as application/x-www-form-urlencoded text; unlike QUrlQuery this encodes "+" too, which a
// form reader would take for a space.
QByteArray formEncoded(const std::vector<std::pair<QString, QString>>& fields) {
    QByteArray encoded;
    for (const auto& [name, value] : fields) {
        encoded += (encoded.isEmpty() ? "" : "&") + QUrl::toPercentEncoding(name) + "=" +
                   QUrl::toPercentEncoding(value);
    }
    return encoded;
}

// The answers by which the person, not the server, ended the sign-in.
bool refusedByThePerson(const QString& error) {
    return error == "access_denied" || error == "user_cancelled_authorize";
}

} // namespace

OAuthFlow::OAuthFlow() = default;

OAuthFlow::~OAuthFlow() = default;

QString OAuthFlow::randomText(int length) {
    QString text;
    text.reserve(length);
    for (int index = 0; index < length; ++index) {
        text += QLatin1Char(unreserved[QRandomGenerator::system()->bounded(int(sizeof unreserved) - 1)]);
    }
    return text;
}

QString OAuthFlow::codeChallenge(const QString& verifier) {
    return QString::fromLatin1(QCryptographicHash::hash(verifier.toUtf8(), QCryptographicHash::Sha256)
                                   .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

void OAuthFlow::cancel() {
    tasks_.cancelAll();
}

QCoro::Task<OAuthOutcome> OAuthFlow::authorize(OAuthRequest request) {
    const auto held = tasks_.hold();
    if (!held) {
        co_return OAuthOutcome{OAuthOutcome::Cancelled{}};
    }
    // A later authorisation gets a fresh token: a cancel ends only those under way.
    const CancellationToken cancellation = tasks_.token();
    const OAuthSettings& settings = request.settings;
    // The person signs in from a window of the app; without one there is nobody to hand the answer to.
    QPointer<QWidget> window = QApplication::activeWindow();
    if (!window || !settings.usable()) {
        co_return OAuthOutcome{OAuthOutcome::Failed{}};
    }
    const QString state = randomText(stateLength);
    const QString verifier = randomText(verifierLength);
    LoopbackRedirectListener listener(state, request.answer);
    if (!listener.listen()) {
        co_return OAuthOutcome{OAuthOutcome::Failed{}};
    }
    const QUrl redirectURI = listener.redirectURI();
    std::vector<std::pair<QString, QString>> fields{
        {"response_type", request.responseType},
        {"client_id", settings.clientID},
        {"redirect_uri", redirectURI.toString()},
        {"scope", settings.scopes.join(' ')},
        {"state", state},
        {"code_challenge", codeChallenge(verifier)},
        {"code_challenge_method", "S256"},
    };
    fields.insert(fields.end(), request.parameters.begin(), request.parameters.end());
    QUrl authorization = settings.authorizationEndpoint;
    const QString given = authorization.query(QUrl::FullyEncoded);
    authorization.setQuery((given.isEmpty() ? "" : given + "&") + QString::fromLatin1(formEncoded(fields)));

    QTimer limit;
    limit.setSingleShot(true);
    connect(&limit, &QTimer::timeout, &listener, &LoopbackRedirectListener::abandon);
    limit.start(settings.timeLimit);
    if (!QDesktopServices::openUrl(authorization)) {
        co_return OAuthOutcome{OAuthOutcome::Failed{}};
    }
    if (!listener.isFinished()) {
        const auto abandoned = cancellation.onCancel([&listener] { listener.abandon(); });
        if (!listener.isFinished()) {
            co_await qCoro(&listener, &LoopbackRedirectListener::finished);
        }
    }
    if (cancellation.isCancelled() || !listener.answer()) {
        co_return OAuthOutcome{OAuthOutcome::Cancelled{}};
    }
    if (window) {
        window->raise();
        window->activateWindow();
    }
    const OAuthFields answer = *listener.answer();
    if (const auto error = answer.find("error"); error != answer.end()) {
        co_return refusedByThePerson(error->second) ? OAuthOutcome{OAuthOutcome::Cancelled{}}
                                                    : OAuthOutcome{OAuthOutcome::Failed{}};
    }
    if (settings.tokenEndpoint.isEmpty()) {
        co_return OAuthOutcome{OAuthOutcome::Granted{answer, {}}};
    }
    const auto code = answer.find("code");
    if (code == answer.end() || code->second.isEmpty()) {
        co_return OAuthOutcome{OAuthOutcome::Failed{}};
    }
    auto tokens = co_await exchange(settings, code->second, redirectURI, verifier, cancellation);
    if (cancellation.isCancelled()) {
        co_return OAuthOutcome{OAuthOutcome::Cancelled{}};
    }
    if (!tokens) {
        co_return OAuthOutcome{OAuthOutcome::Failed{}};
    }
    co_return OAuthOutcome{OAuthOutcome::Granted{answer, *std::move(tokens)}};
}

QCoro::Task<std::optional<QJsonObject>> OAuthFlow::exchange(const OAuthSettings& settings, QString code,
                                                            QUrl redirectURI, QString verifier,
                                                            CancellationToken cancellation) {
    std::vector<std::pair<QString, QString>> fields{
        {"grant_type", "authorization_code"},
        {"code", code},
        {"redirect_uri", redirectURI.toString()},
        {"client_id", settings.clientID},
        {"code_verifier", verifier},
    };
    if (!settings.clientSecret.isEmpty()) {
        fields.emplace_back("client_secret", settings.clientSecret);
    }
    QNetworkRequest request(settings.tokenEndpoint);
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
    request.setRawHeader("Accept", "application/json");
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setTransferTimeout(transferTimeoutMillis);
    QPointer<QNetworkReply> reply = network_.post(request, formEncoded(fields));
    const auto aborted = cancellation.onCancel([reply] {
        if (reply) {
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
        if (received > largestTokenAnswer) {
            reply->abort();
        }
    });
    co_await ReplyEnd(reply.get());
    if (!reply) {
        co_return std::nullopt;
    }
    reply->deleteLater();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError || status != 200) {
        co_return std::nullopt;
    }
    const QJsonDocument document = QJsonDocument::fromJson(reply->readAll());
    if (!document.isObject()) {
        co_return std::nullopt;
    }
    co_return document.object();
}

} // namespace orvi
