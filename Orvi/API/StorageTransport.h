#pragma once

#include "Orvi/API/Bodies/HeaderFields.h"
#include "Orvi/API/NetworkExchange.h"
#include "Orvi/API/NetworkSession.h"

#include <QCoroTask>
#include <QFileDevice>
#include <QString>
#include <QUrl>

#include <chrono>
#include <expected>
#include <optional>
#include <string>

namespace orvi {

// Moves media objects and revision parts to and from the object store's pre-signed addresses,
// which carry their own authorisation: the API's credentials never go there. Uploads stream from a
// file and downloads into one, so no object is held whole in memory. Main thread.
class StorageTransport {
  public:
    struct Configuration {
        TransferTimeouts timeouts{std::chrono::seconds(60), std::chrono::seconds(900)};
        QList<QSslCertificate> authorities; // trusted beside the system's
    };

    // Downloads land in the folder "OrviTransfers" of `temporaryRoot`.
    explicit StorageTransport(const QString& temporaryRoot,
                              Configuration configuration = transferConfiguration());

    static Configuration transferConfiguration() { return {}; }

    const QString& temporaryDirectory() const { return temporaryDirectory_; }

    // PUTs the staged file with "Content-Type" and then every handed header, each replacing a field
    // of the same name; the staged file is removed whatever the outcome.
    QCoro::Task<std::expected<void, APIError>> upload(QString file, QUrl to, std::string contentType,
                                                      api::HeaderFields headers,
                                                      CancellationToken cancellation = {});
    // The object in a file of its own, named by a fresh upper-case UUID, checked against the
    // expected SHA-256 digest when one is given; the caller owns the file. No file survives a failure.
    QCoro::Task<std::expected<QString, APIError>>
    download(QUrl from, std::optional<std::string> expectedSHA256, CancellationToken cancellation = {});

    // Removes a file; one that is not there is no failure.
    static void removeFile(const QString& file);
    // A 2xx status passes; any other is the store's refusal, without a code.
    static std::expected<void, APIError> check(int64_t status);
    // The file's SHA-256 as 64 lower-case hexadecimal digits, read 65536 bytes at a time.
    static std::expected<std::string, QFileDevice::FileError> sha256(const QString& file);

  private:
    QString temporaryDirectory_;
    TransferTimeouts timeouts_;
    NetworkSession session_;
};

} // namespace orvi
