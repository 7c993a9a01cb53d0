#pragma once

#include "Orvi/API/AppEnvironment.h"

#include <QList>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QUrl>

#include <memory>

class QNetworkAccessManager;

namespace orvi {

// A network manager as every exchange of ours needs it: cookies refused, nothing cached, no
// redirect followed by Qt, no answer to an authentication challenge, the system's proxy for
// everything but the loopback interface, and certificate trust set on each request. Main thread.
class NetworkSession {
  public:
    // `authorities` are trusted beside the system's own.
    explicit NetworkSession(QList<QSslCertificate> authorities = {});
    ~NetworkSession();

    QNetworkAccessManager& manager() const { return *manager_; }
    // A request for `url` with the session's trust and no cache.
    QNetworkRequest request(const QUrl& url) const;

    // In the local environment only, the development CA of the file ORVI_LOCAL_CA names.
    static QList<QSslCertificate> localAuthorities(AppEnvironmentID environment);

  private:
    std::unique_ptr<QNetworkAccessManager> manager_;
    QList<QSslCertificate> authorities_;
};

} // namespace orvi
