#include "OrviDevServer/Push/PushRelay.h"

#include "OrviDevServer/HTTP/WebSocketChannel.h"
#include "OrviDevServer/ServerContext.h"

#include <QTcpSocket>

namespace orvi::devserver {

namespace {

// An acknowledgement is a few dozen bytes.
constexpr qint64 largestRelayMessage = 1024;

} // namespace

PushRelay::PushRelay(ServerContext& server, QObject* parent) : QObject(parent), server_(server) {}

std::optional<HTTPResponse> PushRelay::refuseChannel(const std::string& userId,
                                                     const std::string& deviceId) const {
    size_t all = 0;
    size_t account = 0;
    for (const auto& [token, channel] : channels_) {
        if (channel.socket && channel.deviceId != deviceId) {
            ++all;
            account += channel.userId == userId ? 1 : 0;
        }
    }
    const auto& limits = server_.settings.connections;
    if (all >= limits.largestPushChannels) {
        return HTTPResponse::error(503, "SERVER_BUSY", "the server has no room for another push channel");
    }
    if (account >= limits.pushChannelsPerAccount) {
        return HTTPResponse::error(429, "TOO_MANY_PUSH_CHANNELS",
                                   "the account has as many push channels as it may");
    }
    return std::nullopt;
}

void PushRelay::admit(QTcpSocket* socket, const std::string& token, const std::string& userId,
                      const std::string& deviceId, const std::string& handshakeKey) {
    open(new WebSocketChannel(socket, handshakeKey, largestRelayMessage, this), token, userId, deviceId);
}

PushRelay::Channel& PushRelay::channelOf(const std::string& token, const std::string& deviceId) {
    Channel& channel = channels_[token];
    if (channel.deviceId != deviceId) {
        channel.deviceId = deviceId;
        channel.unacknowledged.clear();
    }
    return channel;
}

void PushRelay::open(WebSocketChannel* socket, const std::string& token, const std::string& userId,
                     const std::string& deviceId) {
    Channel& channel = channelOf(token, deviceId);
    if (channel.socket) {
        channel.socket->close(replacedCode);
    }
    channel.socket = socket;
    channel.userId = userId;
    connect(socket, &WebSocketChannel::textReceived, this,
            [this, token](const QString& text) { receive(token, text); });
    connect(socket, &WebSocketChannel::ended, this, [this, token, socket] {
        const auto found = channels_.find(token);
        if (found != channels_.end() && found->second.socket == socket) {
            found->second.socket = nullptr;
        }
    });
    for (const Frame& frame : channel.unacknowledged) {
        socket->sendText(frame.text);
    }
}

void PushRelay::receive(const std::string& token, const QString& text) {
    const auto message = json::parse(text.toStdString());
    if (!message || !message->is_object() || !message->contains("ack") || !(*message)["ack"].is_string()) {
        return;
    }
    const std::string id = (*message)["ack"].get<std::string>();
    const auto found = channels_.find(token);
    if (found != channels_.end()) {
        std::erase_if(found->second.unacknowledged, [&](const Frame& frame) { return frame.id == id; });
    }
}

void PushRelay::push(const std::string& token, const json::Value& userInfo) {
    Frame frame{std::to_string(nextId_++), {}};
    frame.text = json::dump(json::Value{{"id", frame.id}, {"userInfo", userInfo}}).value_or("");
    if (frame.text.empty()) {
        return;
    }
    const auto device = holder(token);
    if (!device) {
        return;
    }
    Channel& channel = channelOf(token, *device);
    channel.unacknowledged.push_back(frame);
    while (channel.unacknowledged.size() > keptFrames) {
        channel.unacknowledged.pop_front();
    }
    if (channel.socket) {
        channel.socket->sendText(frame.text);
    }
}

std::vector<std::string> PushRelay::tokensOf(const std::string& userId) const {
    std::vector<std::string> tokens;
    auto rows = server_.database.query(
        "SELECT push_token FROM devices WHERE user_id = ? AND revoked_at IS NULL AND push_token IS NOT NULL",
        userId);
    while (rows && rows->next().value_or(false)) {
        tokens.push_back(rows->row().text(0).value_or(""));
    }
    return tokens;
}

void PushRelay::announce(const std::string& conversationId, const std::string& fromUserId,
                         const json::Value& fields, const std::optional<json::Value>& alert) {
    auto rows = server_.database.query(
        "SELECT d.push_token, EXISTS (SELECT 1 FROM muted_conversations m WHERE m.device_id = d.device_id "
        "AND m.conversation_id = ?1) FROM conversation_members c JOIN devices d ON d.user_id = c.user_id "
        "WHERE c.conversation_id = ?1 AND c.user_id <> ?2 AND d.revoked_at IS NULL AND d.push_token IS NOT "
        "NULL",
        conversationId, fromUserId);
    pushToEach(std::move(rows), fields, alert);
}

void PushRelay::announceTo(const std::string& deviceId, const std::string& conversationId,
                           const json::Value& fields, const std::optional<json::Value>& alert) {
    auto rows = server_.database.query(
        "SELECT push_token, EXISTS (SELECT 1 FROM muted_conversations m WHERE m.device_id = ?1 AND "
        "m.conversation_id = ?2) FROM devices WHERE device_id = ?1 AND revoked_at IS NULL AND push_token IS "
        "NOT NULL",
        deviceId, conversationId);
    pushToEach(std::move(rows), fields, alert);
}

void PushRelay::pushToEach(SQLiteResult<SQLiteRows> devices, const json::Value& fields,
                           const std::optional<json::Value>& alert) {
    std::vector<std::pair<std::string, bool>> tokens;
    while (devices && devices->next().value_or(false)) {
        tokens.emplace_back(devices->row().text(0).value_or(""), devices->row().integer(1).value_or(0) != 0);
    }
    for (const auto& [token, muted] : tokens) {
        json::Value userInfo = fields;
        userInfo["aps"] = json::Value{{"content-available", 1}};
        if (alert && !muted) {
            userInfo["aps"]["alert"] = *alert;
            userInfo["aps"]["sound"] = "default";
        }
        push(token, userInfo);
    }
}

void PushRelay::announceLiveInvite(const LiveInvite& invite) {
    const std::string name = displayName(invite.fromUserId);
    announceTo(invite.toDeviceId, invite.conversationId,
               {{"eventType", "LIVE_INVITE"},
                {"inviteId", invite.inviteId},
                {"conversationId", invite.conversationId},
                {"noteId", invite.noteId},
                {"roomId", invite.roomId},
                {"senderUserId", invite.fromUserId},
                {"senderDisplayName", name},
                {"expiresAt", std::to_string(invite.expiresAt)}},
               json::Value{{"title", name}, {"body", "wants to draw with you"}});
}

void PushRelay::announceLiveInviteCancel(const std::string& inviteId, const std::string& toDeviceId) {
    announceTo(toDeviceId, "", {{"eventType", "LIVE_INVITE_CANCEL"}, {"inviteId", inviteId}}, std::nullopt);
}

void PushRelay::announceLiveAnswer(const std::string& inviteId, const std::string& fromDeviceId) {
    announceTo(fromDeviceId, "", {{"eventType", "LIVE_ANSWER_AVAILABLE"}, {"inviteId", inviteId}},
               std::nullopt);
}

void PushRelay::announceRevision(const std::string& conversationId, const std::string& noteId,
                                 const std::string& revisionId, const std::string& fromUserId, bool first) {
    const std::string name = displayName(fromUserId);
    announce(conversationId, fromUserId,
             {{"eventType", first ? "NEW_NOTE" : "NOTE_MODIFIED"},
              {"conversationId", conversationId},
              {"noteId", noteId},
              {"revisionId", revisionId},
              {"senderDisplayName", name}},
             json::Value{{"title", name}, {"body", first ? "drew you a note" : "drew on your note"}});
}

void PushRelay::announceLiveNote(const std::string& conversationId, const std::string& noteId,
                                 const std::string& fromUserId, bool started) {
    announce(conversationId, fromUserId,
             {{"eventType", started ? "LIVE_NOTE_STARTED" : "LIVE_NOTE_ENDED"},
              {"conversationId", conversationId},
              {"noteId", noteId}},
             std::nullopt);
}

void PushRelay::announceGroupChange(const std::string& conversationId, const std::string& fromUserId) {
    announce(conversationId, fromUserId, {{"eventType", "GROUP_CHANGED"}, {"conversationId", conversationId}},
             std::nullopt);
}

void PushRelay::announceComment(const std::string& conversationId, const std::string& noteId,
                                const std::string& commentId, const std::string& fromUserId) {
    const std::string name = displayName(fromUserId);
    announce(conversationId, fromUserId,
             {{"eventType", "COMMENT_CREATED"},
              {"conversationId", conversationId},
              {"noteId", noteId},
              {"commentId", commentId}},
             json::Value{{"title", name}, {"body", "commented on a note"}});
}

void PushRelay::announceRelationshipRemoved(const std::string& toUserId, const std::string& fromUserId,
                                            const std::optional<std::string>& conversationId) {
    json::Value userInfo{{"eventType", "RELATIONSHIP_REMOVED"},
                         {"peerUserId", fromUserId},
                         {"aps", {{"content-available", 1}}}};
    if (conversationId) {
        userInfo["removedConversationId"] = *conversationId;
    }
    for (const auto& token : tokensOf(toUserId)) {
        push(token, userInfo);
    }
}

std::string PushRelay::displayName(const std::string& userId) const {
    auto rows = server_.database.query("SELECT display_name FROM users WHERE user_id = ?", userId);
    return rows && rows->next().value_or(false) ? rows->row().text(0).value_or("") : "";
}

std::optional<std::string> PushRelay::holder(const std::string& token) const {
    auto rows = server_.database.query(
        "SELECT device_id FROM devices WHERE push_token = ? AND revoked_at IS NULL", token);
    if (!rows || !rows->next().value_or(false)) {
        return std::nullopt;
    }
    return rows->row().text(0);
}

void PushRelay::releaseUnstored() {
    for (auto channel = channels_.begin(); channel != channels_.end();) {
        if (holder(channel->first) == channel->second.deviceId) {
            ++channel;
            continue;
        }
        if (channel->second.socket) {
            channel->second.socket->close(revokedCode);
        }
        channel = channels_.erase(channel);
    }
}

} // namespace orvi::devserver
