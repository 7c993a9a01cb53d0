#include "Orvi/Live/LiveDiagnosticModel.h"

#include "Orvi/Concurrency/MainThreadExecutor.h"
#include "Orvi/Services/ConversationRepository.h"

#include <QPointer>

#include <ranges>

namespace orvi {

namespace {

const QString none = QStringLiteral("\u2014");

QString text(const std::string& value) {
    return QString::fromStdString(value);
}

QString joined(const std::set<std::string>& types) {
    QStringList parts;
    for (const std::string& type : types) {
        parts << text(type);
    }
    return parts.join(QStringLiteral(", "));
}

QString rejectionName(PeerRejection rejection) {
    switch (rejection) {
    case PeerRejection::invalidSignature:
        return QStringLiteral("invalidSignature");
    case PeerRejection::expired:
        return QStringLiteral("expired");
    case PeerRejection::replayed:
        return QStringLiteral("replayed");
    case PeerRejection::unusableKey:
        return QStringLiteral("unusableKey");
    }
    return none;
}

Task<void> followInto(LiveLinks& links, std::function<void(LiveDiagnostics)> show) {
    auto snapshots = links.diagnosticsStream();
    while (auto snapshot = co_await snapshots.next()) {
        MainThreadExecutor::shared()->post(
            [show, shown = std::move(*snapshot)]() mutable { show(std::move(shown)); });
    }
}

} // namespace

LiveDiagnosticModel::LiveDiagnosticModel(LinksAccess links,
                                         std::shared_ptr<ConversationRepository> conversations,
                                         std::string deviceId, QObject* parent)
    : ObservableObject(parent), links_(std::move(links)), conversations_(std::move(conversations)),
      deviceId_(std::move(deviceId)) {}

LiveDiagnosticModel::~LiveDiagnosticModel() {
    stopFollowing();
}

QCoro::Task<void> LiveDiagnosticModel::loadConversations() {
    const std::shared_ptr<ConversationRepository> conversations = conversations_;
    if (!conversations) {
        showList({});
        co_return;
    }
    std::vector<Conversation> cached = co_await conversations->cachedConversations();
    if (cached.empty()) {
        // A failed refresh is dropped: the list stays empty.
        auto refreshed = co_await conversations->refresh();
        if (refreshed) {
            cached = std::move(*refreshed);
        }
    }
    showList(std::move(cached));
}

void LiveDiagnosticModel::showList(std::vector<Conversation> list) {
    assign(list_, std::move(list));
    if (!selected_ && !list_.empty()) {
        select(list_.front().conversationId.rawValue);
    }
}

void LiveDiagnosticModel::followDiagnostics() {
    stopFollowing();
    // Posted from the links' thread: it may arrive once this has gone.
    std::function<void(LiveDiagnostics)> shown = [this, alive = tasks_.alive()](LiveDiagnostics diagnostics) {
        if (alive) {
            show(std::move(diagnostics));
        }
    };
    following_ = Job::start(links_.executor, followInto(*links_.links, std::move(shown)));
}

void LiveDiagnosticModel::stopFollowing() {
    if (following_) {
        std::exchange(following_, nullptr)->cancel();
    }
}

void LiveDiagnosticModel::start(bool answering) {
    if (!selected_) {
        return;
    }
    const std::string session = QString::fromStdString(joinSessionId_).trimmed().toStdString();
    if (answering && session.empty()) {
        return;
    }
    // One turn of the links: no other live work runs between the switches and the start.
    links_.post([forge = forgeSignatures_, avoid = avoidRelay_, conversation = *selected_,
                 joining = answering ? std::optional(session) : std::nullopt,
                 relayOnly = relayOnly_](LiveLinks& links) {
        links.setDiagnosticSwitches(forge, avoid);
        links.startDiagnosticSession(conversation, std::nullopt, joining, relayOnly);
    });
}

void LiveDiagnosticModel::stop() {
    links_.post([](LiveLinks& links) { links.endSession(); });
}

void LiveDiagnosticModel::sendFrame() {
    links_.post([](LiveLinks& links) {
        (void)links.sendToProvenPeers(LiveWire::StrokeCancel{.strokeId = std::string("diagnostic")});
    });
}

QString LiveDiagnosticModel::deviceLine() const {
    return QStringLiteral("This device: ") + text(deviceId_.substr(0, 8));
}

QString LiveDiagnosticModel::conversationLabel(const Conversation& conversation) {
    if (conversation.name) {
        return text(*conversation.name);
    }
    QStringList names;
    for (const auto& member : conversation.members) {
        names << text(member.displayName);
    }
    return names.join(QStringLiteral(", "));
}

std::vector<LiveDiagnosticModel::Row> LiveDiagnosticModel::rows(const LiveDiagnostics& d) {
    const auto optional = [](const std::optional<std::string>& value) { return value ? text(*value) : none; };
    const QString peer = d.provenPeers.empty() ? none : text(d.provenPeers.front().deviceId.substr(0, 8));
    const QString setup =
        d.connectMillis() ? QString::number(*d.connectMillis()) + QStringLiteral(" ms") : none;
    return {
        {"state", text(std::string(rawValue(d.state))).toUpper(), "state"},
        {"session", optional(d.sessionId), "session"},
        {"peer", peer, "peer"},
        {"relay only", d.relayOnly ? "true" : "false", "relay"},
        {"local candidates", joined(d.localCandidateTypes), "local"},
        {"remote candidates", joined(d.remoteCandidateTypes), "remote"},
        {"selected path", optional(d.selectedPath), "path"},
        {"peer authenticated", d.provenPeers.empty() ? "false" : "true", "authenticated"},
        {"rejection", d.rejection ? rejectionName(*d.rejection) : none, "rejection"},
        {"failure", d.failure ? text(std::string(rawValue(*d.failure))) : none, "failure"},
        {"unreachable servers",
         d.unreachableServers.empty() ? none : QString::number(qsizetype(d.unreachableServers.size())),
         "unreachable"},
        {"setup", setup, "setup"},
        {"frames sent / received", QString::number(d.framesSent) + " / " + QString::number(d.framesReceived),
         "frames"},
    };
}

QString LiveDiagnosticModel::failureText(LiveFailure failure) {
    switch (failure) {
    case LiveFailure::signallingUnavailable:
        return "Couldn't reach Orvi. Check your connection and try again.";
    case LiveFailure::iceUnavailable:
        return "Couldn't set up a connection right now. Try again in a moment.";
    case LiveFailure::relayUnreachable:
        return "This network is blocking the connection. Try another Wi-Fi network or mobile data.";
    case LiveFailure::peerNeverJoined:
        return "They didn't pick up. Your doodle is saved either way.";
    case LiveFailure::peerRefused:
        return "Couldn't verify the other device, so the connection was closed.";
    case LiveFailure::connectionLost:
        return "The connection dropped. Reconnect to keep drawing together.";
    }
    return {};
}

} // namespace orvi
