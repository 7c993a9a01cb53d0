#include "OrviPlatform/App/SingleInstance.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QThread>
#include <QTimer>
#include <QtEndian>

namespace orvi {

namespace {

QByteArray bigEndian(quint32 value) {
    QByteArray bytes(4, '\0');
    qToBigEndian(value, bytes.data());
    return bytes;
}

bool makePrivateFolder(const QString& folder) {
    if (!QDir().mkpath(folder)) {
        return false;
    }
    return QFile::setPermissions(folder,
                                 QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

} // namespace

// Reads one later start's message and acknowledges it; any fault drops the connection.
class SingleInstance::Connection : public QObject {
  public:
    Connection(QLocalSocket* socket, SingleInstance* instance) : QObject(socket), socket_(socket) {
        silence_.setSingleShot(true);
        silence_.setInterval(standardSilenceMilliseconds);
        connect(&silence_, &QTimer::timeout, this, [this, instance] { hearOrDrop(instance); });
        connect(socket, &QLocalSocket::readyRead, this, [this, instance] { read(instance); });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        silence_.start();
    }

  private:
    void read(SingleInstance* instance) {
        silence_.start();
        buffer_ += socket_->readAll();
        while (!done_) {
            if (!count_) {
                if (buffer_.size() < 4) {
                    return;
                }
                count_ = qFromBigEndian<quint32>(buffer_.constData());
                buffer_.remove(0, 4);
                if (*count_ > maxLinks) {
                    return drop();
                }
            } else if (static_cast<quint32>(links_.size()) == *count_) {
                done_ = true;
            } else {
                if (buffer_.size() < 4) {
                    return;
                }
                const quint32 length = qFromBigEndian<quint32>(buffer_.constData());
                if (length == 0 || length > maxLinkBytes) {
                    return drop();
                }
                if (static_cast<quint32>(buffer_.size()) < 4 + length) {
                    return;
                }
                QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
                QString link = utf8(buffer_.mid(4, length));
                if (utf8.hasError()) {
                    return drop();
                }
                links_.push_back(std::move(link));
                buffer_.remove(0, 4 + length);
            }
        }
        silence_.stop();
        socket_->write(QByteArray(1, acknowledgement));
        socket_->flush();
        socket_->disconnectFromServer();
        Q_EMIT instance->linksReceived(links_);
    }

    // A busy event loop can reach the silence's timer before bytes that came in time: those are no
    // silence, so they are read before the connection is given up.
    void hearOrDrop(SingleInstance* instance) {
        if (socket_->bytesAvailable() > 0) {
            return read(instance);
        }
        // Bytes that are waiting come as a readyRead, which reads them.
        if (!socket_->waitForReadyRead(0)) {
            drop();
        }
    }

    void drop() {
        done_ = true;
        silence_.stop();
        socket_->abort();
        socket_->deleteLater();
    }

    QLocalSocket* socket_;
    QTimer silence_;
    QByteArray buffer_;
    std::optional<quint32> count_;
    QStringList links_;
    bool done_ = false;
};

QString SingleInstance::standardFolder() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation)).filePath("orvi");
}

SingleInstance::SingleInstance(QString folder, QObject* parent)
    : QObject(parent), folder_(std::move(folder)) {}

SingleInstance::~SingleInstance() {
    if (server_) {
        server_->close();
    }
}

QString SingleInstance::socketPath() const {
    return QDir(folder_).filePath("links");
}

SingleInstance::Claim SingleInstance::claim() {
    if (!makePrivateFolder(folder_)) {
        return Claim::unavailable;
    }
    lock_ = std::make_unique<QLockFile>(QDir(folder_).filePath("instance.lock"));
    // Only a dead holder makes a lock stale, never its age.
    lock_->setStaleLockTime(0);
    if (!lock_->tryLock(0)) {
        const bool held = lock_->error() == QLockFile::LockFailedError;
        lock_.reset();
        return held ? Claim::secondary : Claim::unavailable;
    }
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    // Holding the lock, any socket left in the folder belongs to a holder that died.
    QLocalServer::removeServer(socketPath());
    if (!server_->listen(socketPath())) {
        delete server_;
        server_ = nullptr;
        lock_.reset();
        return Claim::unavailable;
    }
    connect(server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = server_->nextPendingConnection()) {
            new Connection(socket, this);
        }
    });
    return Claim::primary;
}

bool SingleInstance::forward(const QString& folder, const QStringList& links, int timeoutMilliseconds) {
    if (static_cast<quint32>(links.size()) > maxLinks) {
        return false;
    }
    QByteArray message = bigEndian(static_cast<quint32>(links.size()));
    for (const QString& link : links) {
        const QByteArray bytes = link.toUtf8();
        if (bytes.isEmpty() || static_cast<quint32>(bytes.size()) > maxLinkBytes) {
            return false;
        }
        message += bigEndian(static_cast<quint32>(bytes.size())) + bytes;
    }
    QDeadlineTimer deadline(timeoutMilliseconds);
    QLocalSocket socket;
    // The holder may still be starting: its socket appears a moment after its lock.
    for (;;) {
        socket.connectToServer(QDir(folder).filePath("links"));
        if (socket.waitForConnected(static_cast<int>(std::max<qint64>(1, deadline.remainingTime())))) {
            break;
        }
        if (deadline.hasExpired()) {
            return false;
        }
        QThread::msleep(20);
    }
    socket.write(message);
    if (socket.bytesToWrite() > 0 &&
        !socket.waitForBytesWritten(static_cast<int>(std::max<qint64>(1, deadline.remainingTime())))) {
        return false;
    }
    while (socket.bytesAvailable() < 1) {
        if (deadline.hasExpired() ||
            !socket.waitForReadyRead(static_cast<int>(std::max<qint64>(1, deadline.remainingTime())))) {
            return false;
        }
    }
    return socket.read(1) == QByteArray(1, acknowledgement);
}

} // namespace orvi
