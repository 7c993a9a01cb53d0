#pragma once

#include "Orvi/Store/SQLite/SQLiteConnection.h"
#include "OrviCore/Json/Json.h"
#include "OrviDevServer/HTTP/HTTPResponse.h"

#include <QObject>

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>

class QTcpSocket;

namespace orvi::devserver {

struct ServerContext;
class WebSocketChannel;

// The pushes of the development backend: one WebSocket channel per registered push token, on the
// API's own port. Each push is a frame {"id", "userInfo"} that stays, the newest 64 per token, until
// the device acknowledges it with {"ack": id}; a new channel of the token is handed what it has not
// acknowledged, in order, when it is the device that holds the token: a token that is released
// (cleared, replaced, revoked or gone with its account) drops what it held, so that nobody who
// registers it later is handed another's pushes. A token's second channel replaces its first; a
// released token's channel closes.
class PushRelay : public QObject {
    Q_OBJECT
  public:
    static constexpr std::size_t keptFrames = 64;
    static constexpr int replacedCode = 4409;
    static constexpr int revokedCode = 4403;

    PushRelay(ServerContext& server, QObject* parent);

    // The refusal of another channel for the user's device, when it would pass the server's count of
    // channels or the account's; the device's own channel, which a new one replaces, does not count.
    std::optional<HTTPResponse> refuseChannel(const std::string& userId, const std::string& deviceId) const;
    // Upgrades a connection whose handshake was accepted, for the token the user's device holds.
    void admit(QTcpSocket* socket, const std::string& token, const std::string& userId,
               const std::string& deviceId, const std::string& handshakeKey);
    // Queues `userInfo` for the token and sends it when the token's channel is open.
    void push(const std::string& token, const json::Value& userInfo);
    // The tokens of the user's devices in use.
    std::vector<std::string> tokensOf(const std::string& userId) const;
    // Sends a change to the devices of the conversation's other members: `fields` always with
    // "content-available", with `alert` too unless the device muted the conversation.
    void announce(const std::string& conversationId, const std::string& fromUserId, const json::Value& fields,
                  const std::optional<json::Value>& alert);
    // A note's new revision: "NEW_NOTE" for its first, "NOTE_MODIFIED" after it.
    void announceRevision(const std::string& conversationId, const std::string& noteId,
                          const std::string& revisionId, const std::string& fromUserId, bool first);
    // A note began or stopped being drawn live: "LIVE_NOTE_STARTED" or "LIVE_NOTE_ENDED", silent, so
    // that the others' open conversations show or drop its Join at once.
    void announceLiveNote(const std::string& conversationId, const std::string& noteId,
                          const std::string& fromUserId, bool started);
    // A group's members changed: "GROUP_CHANGED", silent, to everyone in it but who changed it.
    void announceGroupChange(const std::string& conversationId, const std::string& fromUserId);
    void announceComment(const std::string& conversationId, const std::string& noteId,
                         const std::string& commentId, const std::string& fromUserId);
    // A live invitation for the invited device: its "LIVE_INVITE" with an alert unless that device
    // muted the conversation; "LIVE_INVITE_CANCEL" to it when taken back; "LIVE_ANSWER_AVAILABLE" to
    // the inviting device once answered.
    struct LiveInvite {
        std::string inviteId, conversationId, noteId, roomId, fromUserId, toDeviceId;
        int64_t expiresAt = 0;
    };
    void announceLiveInvite(const LiveInvite& invite);
    void announceLiveInviteCancel(const std::string& inviteId, const std::string& toDeviceId);
    void announceLiveAnswer(const std::string& inviteId, const std::string& fromDeviceId);
    // Tells the devices of `toUserId` that `fromUserId` removed their relationship, and which
    // conversation closed with it.
    void announceRelationshipRemoved(const std::string& toUserId, const std::string& fromUserId,
                                     const std::optional<std::string>& conversationId);
    // Closes the channels of tokens no device in use stores any more, and drops what they held.
    void releaseUnstored();

  private:
    struct Frame {
        std::string id;
        std::string text;
    };
    struct Channel {
        // The device that held the token when its frames were queued.
        std::string deviceId;
        // The account of the device whose socket is open.
        std::string userId;
        WebSocketChannel* socket = nullptr;
        std::deque<Frame> unacknowledged;
    };

    // Sends to one device in use: `fields` with "content-available", and `alert` too unless the
    // device muted the conversation.
    void announceTo(const std::string& deviceId, const std::string& conversationId, const json::Value& fields,
                    const std::optional<json::Value>& alert);
    // Pushes to each token of `devices`, rows of a token and whether its device muted the conversation.
    void pushToEach(SQLiteResult<SQLiteRows> devices, const json::Value& fields,
                    const std::optional<json::Value>& alert);
    void open(WebSocketChannel* socket, const std::string& token, const std::string& userId,
              const std::string& deviceId);
    void receive(const std::string& token, const QString& text);
    // The device in use that holds the token; none when no device does.
    std::optional<std::string> holder(const std::string& token) const;
    // The token's channel, emptied first when its queue was another device's.
    Channel& channelOf(const std::string& token, const std::string& deviceId);
    std::string displayName(const std::string& userId) const;

    ServerContext& server_;
    std::map<std::string, Channel> channels_; // by token
    uint64_t nextId_ = 1;
};

} // namespace orvi::devserver
