#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QUrl>
#include <QUrlQuery>

#include <functional>
#include <optional>

namespace orvi::testing {

// The system browser of a test: while it lives, QDesktopServices hands it every http and https address
// the app opens. It records each and gives it to `onOpen`, which plays the person and the provider's
// pages, typically by sending the provider's answer to the app's loopback listener. Main thread.
class TestBrowser : public QObject {
    Q_OBJECT
  public:
    TestBrowser();
    ~TestBrowser() override;

    std::function<void(const QUrl&)> onOpen;
    const QList<QUrl>& opened() const { return opened_; }

    // The query of the last address opened.
    QUrlQuery lastQuery() const;
    // Writes `request` to 127.0.0.1:`port` on a new connection, whenever the event loop next runs; what
    // comes back until the connection closes is appended to `answers`, or nothing when none could be
    // made.
    void send(quint16 port, QByteArray request);
    // A whole request: "<method> <target> HTTP/1.1", the host, and `body` with its length when given.
    static QByteArray request(const QByteArray& method, const QUrl& url,
                              std::optional<QByteArray> body = std::nullopt,
                              const QByteArray& contentType = "application/x-www-form-urlencoded");
    // The first line of each answer received.
    QList<QByteArray> statusLines() const;

    QList<QByteArray> answers;
    int refusedConnections = 0;

  public Q_SLOTS:
    void open(const QUrl& url);

  private:
    QList<QUrl> opened_;
};

} // namespace orvi::testing
