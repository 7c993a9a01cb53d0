#include "OrviPlatform/Push/PushChannel.h"

#include <QJsonDocument>

#include <algorithm>

namespace orvi {

PushChannel::PushChannel(QNetworkRequest request, QObject* parent)
    : PushChannel([request = std::move(
                       request)]() -> QCoro::Task<std::optional<QNetworkRequest>> { co_return request; },
                  parent) {}

PushChannel::PushChannel(RequestSource source, QObject* parent)
    : QObject(parent), source_(std::move(source)) {
    // The socket itself would close on a frame over its limit; frames up to four times the largest
    // are read and dropped here, so that one oversized push leaves the channel open.
    socket_.setMaxAllowedIncomingFrameSize(4 * largestFrame);
    socket_.setMaxAllowedIncomingMessageSize(4 * largestFrame);
    retry_.setSingleShot(true);
    connect(&retry_, &QTimer::timeout, this, [this] { tasks_.start(open()); });
    connect(&socket_, &QWebSocket::connected, this, [this] {
        nextRetry_ = firstRetry;
        Q_EMIT connected();
    });
    connect(&socket_, &QWebSocket::textMessageReceived, this, &PushChannel::read);
    connect(&socket_, &QWebSocket::disconnected, this, &PushChannel::lost);
    // A refused handshake ends in an error without a disconnection.
    connect(&socket_, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this, [this] {
        if (socket_.state() == QAbstractSocket::UnconnectedState) {
            lost();
        }
    });
}

PushChannel::~PushChannel() {
    stop();
}

void PushChannel::start() {
    if (running_) {
        return;
    }
    running_ = true;
    tasks_.start(open());
}

void PushChannel::stop() {
    running_ = false;
    retry_.stop();
    socket_.close();
}

void PushChannel::retryNow() {
    if (!running_ || socket_.state() != QAbstractSocket::UnconnectedState) {
        return;
    }
    retry_.stop();
    nextRetry_ = firstRetry;
    tasks_.start(open());
}

QCoro::Task<void> PushChannel::open() {
    if (!running_ || opening_ || socket_.state() != QAbstractSocket::UnconnectedState) {
        co_return;
    }
    opening_ = true;
    const RequestSource source = source_;
    std::optional<QNetworkRequest> request = co_await source();
    opening_ = false;
    if (!running_ || socket_.state() != QAbstractSocket::UnconnectedState) {
        co_return;
    }
    if (!request) {
        lost();
        co_return;
    }
    socket_.open(*request);
}

void PushChannel::lost() {
    if (!running_ || retry_.isActive()) {
        return;
    }
    retry_.start(nextRetry_);
    nextRetry_ = std::min(nextRetry_ * 2, longestRetry);
}

void PushChannel::read(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    if (bytes.size() > largestFrame) {
        return;
    }
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    const QJsonObject frame = document.object();
    const QString id = frame.value("id").toString();
    if (!document.isObject() || id.isEmpty() || !frame.value("userInfo").isObject()) {
        return;
    }
    Q_EMIT received(id, frame.value("userInfo").toObject());
}

void PushChannel::acknowledge(const QString& id) {
    if (isConnected()) {
        socket_.sendTextMessage(
            QString::fromUtf8(QJsonDocument(QJsonObject{{"ack", id}}).toJson(QJsonDocument::Compact)));
    }
}

} // namespace orvi
