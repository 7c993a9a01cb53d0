#pragma once

#include "Orvi/Domain/Conversation.h"
#include "Orvi/Live/LinksAccess.h"
#include "OrviLive/LiveDiagnostics.h"
#include "OrviPlatform/Concurrency/TaskScope.h"
#include "OrviPlatform/UI/ObservableObject.h"

#include <QCoroTask>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orvi {

class ConversationRepository;

// The developer's view of the live links outside any note: a conversation to start a session in,
// the three switches of the next session, Offer, Answer, Stop and a test frame, and the links'
// diagnostics as they come. The links' work runs on their executor; this model only drives it and
// shows their snapshots. Main thread.
class LiveDiagnosticModel : public ObservableObject {
    Q_OBJECT
  public:
    struct Row {
        QString label;
        QString value;
        QString key; // the value's identifier after "live-diagnostic."
        friend bool operator==(const Row&, const Row&) = default;
    };

    LiveDiagnosticModel(LinksAccess links, std::shared_ptr<ConversationRepository> conversations,
                        std::string deviceId, QObject* parent = nullptr);
    ~LiveDiagnosticModel() override;

    const std::vector<Conversation>& list() const { return list_; }
    const std::optional<std::string>& selected() const { return selected_; }
    const std::string& joinSessionId() const { return joinSessionId_; }
    bool relayOnly() const { return relayOnly_; }
    bool avoidRelay() const { return avoidRelay_; }
    bool forgeSignatures() const { return forgeSignatures_; }
    const LiveDiagnostics& diagnostics() const { return diagnostics_; }
    const std::string& deviceId() const { return deviceId_; }

    void select(std::optional<std::string> conversationId) { assign(selected_, std::move(conversationId)); }
    void setJoinSessionId(std::string text) { assign(joinSessionId_, std::move(text)); }
    void setRelayOnly(bool on) { assign(relayOnly_, on); }
    void setAvoidRelay(bool on) { assign(avoidRelay_, on); }
    void setForgeSignatures(bool on) { assign(forgeSignatures_, on); }

    // The cached conversations, else the server's; the first is selected when none is.
    QCoro::Task<void> loadConversations();
    // Copies every snapshot of the links into `diagnostics` until stopped.
    void followDiagnostics();
    void stopFollowing();
    // Offer (a new session) or Answer (the typed session); nothing without a conversation, nor an
    // Answer without a session id.
    void start(bool answering);
    void stop();
    void sendFrame();

    // "This device: " and the first 8 characters of the id.
    QString deviceLine() const;
    static QString conversationLabel(const Conversation& conversation);
    static std::vector<Row> rows(const LiveDiagnostics& diagnostics);
    static QString failureText(LiveFailure failure);

  private:
    void show(LiveDiagnostics diagnostics) { assign(diagnostics_, std::move(diagnostics)); }
    void showList(std::vector<Conversation> list);

    const LinksAccess links_;
    const std::shared_ptr<ConversationRepository> conversations_;
    const std::string deviceId_;
    std::vector<Conversation> list_;
    std::optional<std::string> selected_;
    std::string joinSessionId_;
    bool relayOnly_ = false;
    bool avoidRelay_ = false;
    bool forgeSignatures_ = false;
    LiveDiagnostics diagnostics_;
    std::shared_ptr<Job> following_;
    // Starts nothing: tells a late snapshot that this has gone.
    TaskScope tasks_;
};

} // namespace orvi
