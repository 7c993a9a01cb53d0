#include "Orvi/Live/LiveRoomSockets.h"

#include "Orvi/API/APIClient.h"
#include "Orvi/Live/LiveRoomFrames.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QRegularExpression>
#include <QTimer>
#include <QWebSocket>

#include <atomic>
#include <functional>
#include <optional>

namespace orvi {

Q_LOGGING_CATEGORY(liveLog, "app.orvi.live")

namespace {

// Runs `work` on the main thread while the scope of `alive` stands; callable from any thread.
void onMain(TaskScope::Alive alive, std::function<void()> work) {
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [alive = std::move(alive), work = std::move(work)] {
            if (alive) {
                work();
            }
        },
        Qt::QueuedConnection);
}

} // namespace

// One socket of a session, from its request to its `closed`. Main thread.
class LiveRoomSockets::Room {
  public:
    Room(LiveRoomSockets& sockets, uint64_t id, std::string sessionId,
         AsyncStream<RoomEvent>::Continuation events)
        : sockets_(sockets), id_(id), sessionId_(std::move(sessionId)), events_(std::move(events)) {}

    // The socket's request ends on `cancellation`, the sockets' own token.
    QCoro::Task<void> start(CancellationToken cancellation);
    // The consumer has gone: a normal close, without a log line.
    void leave();
    // Ends the socket at once, without a close frame, reporting `code`.
    void abort(int code);
    // Reports the end of a socket that has closed.
    void end();
    void sendText(const QString& text) {
        if (socket_) {
            socket_->sendTextMessage(text);
        }
    }

  private:
    void opened();
    void tick();
    int closeCode() const;
    void finish(int code);

    LiveRoomSockets& sockets_;
    const uint64_t id_;
    const std::string sessionId_;
    AsyncStream<RoomEvent>::Continuation events_;
    std::unique_ptr<QWebSocket> socket_;
    QTimer ping_;
    QTimer handshake_;
    std::string token_;
    std::optional<int> ownCode_;    // the code this side closed with
    std::optional<int> httpStatus_; // of a refused upgrade
    bool closeFrameCame_ = false;   // the server's close frame, or Qt's own close for an oversized message
    bool cancelled_ = false;
    bool connected_ = false;
    bool awaitingPong_ = false;
    bool ended_ = false;
};

namespace {

// Qt gives a refused upgrade's status only inside its error text.
std::optional<int> refusedStatus(const QString& errorText) {
    static const QRegularExpression status(QStringLiteral("status code:? *([0-9]{3})"),
                                           QRegularExpression::CaseInsensitiveOption);
    const auto match = status.match(errorText);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    return match.captured(1).toInt();
}

} // namespace

QCoro::Task<void> LiveRoomSockets::Room::start(CancellationToken cancellation) {
    std::optional<std::string> refusedToken;
    {
        const std::lock_guard guard(sockets_.lock_);
        if (const auto found = sockets_.refused_.find(sessionId_); found != sockets_.refused_.end()) {
            refusedToken = std::move(found->second);
            sockets_.refused_.erase(found);
        }
    }
    auto endpoint = Endpoint::liveSessionSocket(sessionId_);
    const CancellationToken going = cancellation;
    auto request = co_await sockets_.api_.socketRequest(std::move(endpoint), std::move(refusedToken),
                                                        std::move(cancellation));
    if (cancelled_ || ownCode_ || going.isCancelled()) {
        finish(ownCode_.value_or(RoomEvent::closeNormal));
        co_return;
    }
    if (!request) {
        const bool offline = std::holds_alternative<APIError::Offline>(request.error().value);
        finish(offline ? RoomEvent::closeAbnormal : RoomEvent::closeAuthExpired);
        co_return;
    }
    token_ = request->grant.token;
    socket_ = std::make_unique<QWebSocket>();
    socket_->setMaxAllowedIncomingMessageSize(maximumMessageBytes);
    socket_->setMaxAllowedIncomingFrameSize(maximumMessageBytes);
    auto* socket = socket_.get();
    QObject::connect(socket, &QWebSocket::connected, socket, [this] { opened(); });
    QObject::connect(socket, &QWebSocket::textMessageReceived, socket, [this](const QString& text) {
        if (auto event = liveRoom::event(text.toStdString())) {
            events_.yield(std::move(*event));
        }
    });
    QObject::connect(socket, &QWebSocket::pong, socket, [this] { awaitingPong_ = false; });
    QObject::connect(socket, &QWebSocket::aboutToClose, socket, [this] {
        if (!ownCode_) {
            closeFrameCame_ = true;
        }
    });
    QObject::connect(socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), socket,
                     [this, socket] {
                         if (!connected_) {
                             httpStatus_ = refusedStatus(socket->errorString());
                         }
                     });
    // Queued, so that the error of a refused upgrade is read first and the socket is never
    // released inside its own signal.
    QObject::connect(socket, &QWebSocket::stateChanged, socket, [this](QAbstractSocket::SocketState state) {
        if (state == QAbstractSocket::UnconnectedState) {
            onMain(sockets_.tasks_.alive(), [&sockets = sockets_, id = id_] {
                if (auto* room = sockets.room(id)) {
                    room->end();
                }
            });
        }
    });
    ping_.setInterval(sockets_.timing_.ping);
    QObject::connect(&ping_, &QTimer::timeout, [this] { tick(); });
    // Qt's socket has no handshake timeout of its own.
    handshake_.setSingleShot(true);
    handshake_.setInterval(sockets_.timing_.handshake);
    QObject::connect(&handshake_, &QTimer::timeout, [this] { abort(RoomEvent::closeAbnormal); });
    socket->setSslConfiguration(request->request.sslConfiguration());
    handshake_.start();
    socket->open(request->request);
}

void LiveRoomSockets::Room::opened() {
    handshake_.stop();
    connected_ = true;
    {
        const std::lock_guard guard(sockets_.lock_);
        sockets_.open_[sessionId_] = id_;
    }
    ping_.start();
}

// Pings every other tick; the tick after a ping finds its pong or closes the socket.
void LiveRoomSockets::Room::tick() {
    if (awaitingPong_) {
        abort(RoomEvent::closeAbnormal);
        return;
    }
    awaitingPong_ = true;
    socket_->ping();
}

void LiveRoomSockets::Room::leave() {
    cancelled_ = true;
    if (socket_ && !ended_ && !ownCode_) {
        ownCode_ = RoomEvent::closeNormal;
        socket_->close(QWebSocketProtocol::CloseCodeNormal, QStringLiteral("left"));
    }
}

void LiveRoomSockets::Room::abort(int code) {
    if (ended_ || ownCode_) {
        return;
    }
    ownCode_ = code;
    if (socket_) {
        socket_->abort();
    }
}

int LiveRoomSockets::Room::closeCode() const {
    if (closeFrameCame_) {
        // Qt closes by itself with 1009 when a message passes the limit; the room reports that as a
        // dropped connection, as for any other failed receive.
        const int code = socket_->closeCode();
        return code == QWebSocketProtocol::CloseCodeTooMuchData ? RoomEvent::closeAbnormal : code;
    }
    if (ownCode_) {
        return *ownCode_;
    }
    if (!connected_ && httpStatus_ && *httpStatus_ != 101) {
        switch (*httpStatus_) {
        case 401:
            return RoomEvent::closeAuthExpired;
        case 403:
        case 404:
        case 410:
            return RoomEvent::closeExpired;
        default:
            return RoomEvent::closeAbnormal;
        }
    }
    return cancelled_ ? RoomEvent::closeNormal : RoomEvent::closeAbnormal;
}

void LiveRoomSockets::Room::end() {
    if (ended_) {
        return;
    }
    const int code = closeCode();
    {
        const std::lock_guard guard(sockets_.lock_);
        if (const auto found = sockets_.open_.find(sessionId_);
            found != sockets_.open_.end() && found->second == id_) {
            sockets_.open_.erase(found);
        }
        if (code == RoomEvent::closeAuthExpired) {
            sockets_.refused_[sessionId_] = token_;
        }
    }
    finish(code);
}

void LiveRoomSockets::Room::finish(int code) {
    ended_ = true;
    ping_.stop();
    handshake_.stop();
    if (code != RoomEvent::closeNormal || !cancelled_) {
        qCInfo(liveLog, "Room socket closed %ld", static_cast<long>(code));
    }
    events_.yield(RoomEvent{RoomEvent::Closed{code}});
    events_.finish();
    // The socket goes after the signal that ended it has returned.
    onMain(sockets_.tasks_.alive(), [&sockets = sockets_, id = id_] { sockets.rooms_.erase(id); });
}

LiveRoomSockets::LiveRoomSockets(APIClient& api) : LiveRoomSockets(api, Timing()) {}

LiveRoomSockets::LiveRoomSockets(APIClient& api, Timing timing) : api_(api), timing_(timing) {}

LiveRoomSockets::~LiveRoomSockets() {
    // Each room ends as dropped: one still waiting for its request as the request ends cancelled,
    // one with a socket here, as the socket's own end would no longer reach it.
    for (const auto& [id, room] : rooms_) {
        room->abort(RoomEvent::closeAbnormal);
    }
    tasks_.end();
    for (const auto& [id, room] : rooms_) {
        room->end();
    }
}

LiveRoomSockets::Room* LiveRoomSockets::room(uint64_t id) const {
    const auto found = rooms_.find(id);
    return found == rooms_.end() ? nullptr : found->second.get();
}

AsyncStream<RoomEvent> LiveRoomSockets::events(std::string sessionId) {
    auto [stream, continuation] = AsyncStream<RoomEvent>::make();
    const uint64_t id = ++lastRoom_;
    // The consumer may let go after the sockets have gone.
    continuation.onTermination([this, alive = tasks_.alive(), id] {
        onMain(alive, [this, id] {
            if (auto* room = this->room(id)) {
                room->leave();
            }
        });
    });
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [this, alive = tasks_.alive(), id, sessionId = std::move(sessionId), continuation] {
            if (!alive) {
                continuation.yield(RoomEvent{RoomEvent::Closed{RoomEvent::closeAbnormal}});
                continuation.finish();
                return;
            }
            auto& room = rooms_[id];
            room = std::make_unique<Room>(*this, id, sessionId, continuation);
            tasks_.start(room->start(tasks_.token()));
        },
        Qt::QueuedConnection);
    return std::move(stream);
}

bool LiveRoomSockets::send(const OutgoingSignal& signal, const std::string& sessionId) {
    uint64_t id = 0;
    {
        const std::lock_guard guard(lock_);
        const auto found = open_.find(sessionId);
        if (found == open_.end()) {
            return false;
        }
        id = found->second;
    }
    const auto frame = liveRoom::outgoingFrame(signal.toDeviceId, signal.type, signal.payload);
    if (!frame) {
        return false;
    }
    onMain(tasks_.alive(), [this, id, text = QString::fromStdString(*frame)] {
        if (auto* room = this->room(id)) {
            room->sendText(text);
        }
    });
    return true;
}

void LiveRoomSockets::closeAll() {
    std::map<std::string, uint64_t> taken;
    {
        const std::lock_guard guard(lock_);
        taken.swap(open_);
    }
    if (taken.empty()) {
        return;
    }
    onMain(tasks_.alive(), [this, taken] {
        for (const auto& [sessionId, id] : taken) {
            if (auto* room = this->room(id)) {
                room->abort(RoomEvent::closeAbnormal);
            }
        }
    });
}

} // namespace orvi
