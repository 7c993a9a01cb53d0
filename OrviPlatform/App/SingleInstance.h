#pragma once

#include <QLockFile>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class QLocalServer;
class QLocalSocket;

namespace orvi {

// One instance of the app per user. The first start holds a lock file and listens on a socket that
// only its user may open, both in one private folder; a later start hands its links to that
// instance and ends. A lock left by a holder that died is taken over.
//
// A later start sends the number of links, then each link as its length and its UTF-8 bytes (all
// lengths 32-bit big-endian), and waits for one acknowledgement byte. A message that breaks these
// rules, or 2 s of silence, closes the connection and opens nothing.
class SingleInstance : public QObject {
    Q_OBJECT
  public:
    static constexpr quint32 maxLinkBytes = 8192;
    static constexpr quint32 maxLinks = 32;
    static constexpr int standardSilenceMilliseconds = 2000;
    static constexpr char acknowledgement = 0x06;

    enum class Claim {
        primary,     // this process is the instance and listens for later starts
        secondary,   // another live process is the instance
        unavailable, // the folder, the lock or the socket could not be had: run alone
    };

    // $XDG_RUNTIME_DIR/orvi.
    static QString standardFolder();

    explicit SingleInstance(QString folder, QObject* parent = nullptr);
    ~SingleInstance() override;

    Claim claim();

    // Hands `links` to the instance of `folder` and waits for its acknowledgement; false when no
    // instance answered within `timeoutMilliseconds`.
    static bool forward(const QString& folder, const QStringList& links, int timeoutMilliseconds = 5000);

  Q_SIGNALS:
    // A later start handed over these links (possibly none): the instance shows its window.
    void linksReceived(const QStringList& links);

  private:
    class Connection;

    QString socketPath() const;

    QString folder_;
    std::unique_ptr<QLockFile> lock_;
    QLocalServer* server_ = nullptr;
};

} // namespace orvi
