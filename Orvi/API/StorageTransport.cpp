#include "Orvi/API/StorageTransport.h"

#include <QDir>
#include <QFile>
#include <QUuid>

#include <openssl/evp.h>

#include <memory>

// g++ 12 destroys a class-type temporary passed by value to a coroutine inside co_await twice, so
// every such argument here is a named value moved in.
namespace orvi {

namespace {

// The store's answer to an upload says nothing the transport reads.
class DiscardedAnswer : public AnswerSink {
  public:
    bool begin(int64_t, qint64) override { return true; }
    bool append(QByteArrayView) override { return true; }
};

// A download's body, written to its file as it comes; an error answer's body is not kept.
class FileAnswer : public AnswerSink {
  public:
    explicit FileAnswer(QFile& file) : file_(file) {}
    bool begin(int64_t status, qint64) override {
        keeps_ = status >= 200 && status <= 299;
        return true;
    }
    bool append(QByteArrayView piece) override {
        if (!keeps_) {
            return true;
        }
        writeFailed_ = file_.write(piece.data(), piece.size()) != piece.size();
        return !writeFailed_;
    }
    bool writeFailed() const { return writeFailed_; }

  private:
    QFile& file_;
    bool keeps_ = false;
    bool writeFailed_ = false;
};

bool isHTTPSAddress(const QUrl& url) {
    return url.isValid() && url.scheme() == "https" && !url.host().isEmpty();
}

} // namespace

StorageTransport::StorageTransport(const QString& temporaryRoot, Configuration configuration)
    : temporaryDirectory_(QDir(temporaryRoot).filePath("OrviTransfers")), timeouts_(configuration.timeouts),
      session_(std::move(configuration.authorities)) {}

void StorageTransport::removeFile(const QString& file) {
    QFile::remove(file);
}

std::expected<void, APIError> StorageTransport::check(int64_t status) {
    if (status >= 200 && status <= 299) {
        return {};
    }
    return std::unexpected(APIError::service(status));
}

std::expected<std::string, QFileDevice::FileError> StorageTransport::sha256(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::unexpected(file.error());
    }
    const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr);
    QByteArray piece(65536, Qt::Uninitialized);
    for (;;) {
        const qint64 read = file.read(piece.data(), piece.size());
        if (read < 0) {
            return std::unexpected(file.error());
        }
        if (read == 0) {
            break;
        }
        EVP_DigestUpdate(context.get(), piece.constData(), static_cast<size_t>(read));
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(context.get(), digest, &length);
    static constexpr char hex[] = "0123456789abcdef";
    std::string text;
    for (unsigned int index = 0; index < length; ++index) {
        text += hex[digest[index] >> 4];
        text += hex[digest[index] & 0xF];
    }
    return text;
}

QCoro::Task<std::expected<void, APIError>> StorageTransport::upload(QString path, QUrl to,
                                                                    std::string contentType,
                                                                    api::HeaderFields headers,
                                                                    CancellationToken cancellation) {
    struct StagedFile {
        QString path;
        ~StagedFile() { removeFile(path); }
    } staged{path};
    // A local file must never pass for an object to send, and a header with a line break of its
    // own could add fields the store would obey.
    const bool safeHeaders =
        api::isSafeHeaderText(contentType) && std::ranges::all_of(headers, [](const auto& field) {
            return api::isSafeHeaderText(field.first) && api::isSafeHeaderText(field.second);
        });
    if (!isHTTPSAddress(to) || !safeHeaders) {
        co_return std::unexpected(APIError::malformed());
    }
    if (cancellation.isCancelled()) {
        co_return std::unexpected(APIError::cancelled());
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        co_return std::unexpected(APIError::unknown());
    }
    QNetworkRequest request = session_.request(to);
    request.setRawHeader("Content-Type", QByteArray::fromStdString(contentType));
    for (const auto& [name, value] : headers) {
        request.setRawHeader(QByteArray::fromStdString(name), QByteArray::fromStdString(value));
    }
    DiscardedAnswer sink;
    NetworkExchange::Rules rules{.origin = to, .httpsOnly = true, .timeouts = timeouts_};
    QByteArray verb("PUT");
    const auto answer = co_await NetworkExchange::run(session_.manager(), std::move(request), std::move(verb),
                                                      &file, sink, std::move(rules), std::move(cancellation));
    if (!answer) {
        co_return std::unexpected(answer.error());
    }
    co_return check(answer->status);
}

QCoro::Task<std::expected<QString, APIError>>
StorageTransport::download(QUrl from, std::optional<std::string> expectedSHA256,
                           CancellationToken cancellation) {
    const QString destination =
        QDir(temporaryDirectory_).filePath(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
    if (!isHTTPSAddress(from)) {
        co_return std::unexpected(APIError::malformed());
    }
    if (cancellation.isCancelled()) {
        co_return std::unexpected(APIError::cancelled());
    }
    QFile file(destination);
    if (!QDir().mkpath(temporaryDirectory_) || !file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        co_return std::unexpected(APIError::unknown());
    }
    struct PartialFile {
        const QString& path;
        bool kept = false;
        ~PartialFile() {
            if (!kept) {
                removeFile(path);
            }
        }
    } partial{destination};
    FileAnswer sink(file);
    NetworkExchange::Rules rules{.origin = from, .httpsOnly = true, .timeouts = timeouts_};
    QByteArray verb("GET");
    QNetworkRequest request = session_.request(from);
    const auto answer =
        co_await NetworkExchange::run(session_.manager(), std::move(request), std::move(verb), nullptr, sink,
                                      std::move(rules), std::move(cancellation));
    if (!answer) {
        co_return std::unexpected(answer.error());
    }
    if (const auto refused = check(answer->status); !refused) {
        co_return std::unexpected(refused.error());
    }
    if (sink.writeFailed() || answer->oversized || !file.flush()) {
        co_return std::unexpected(APIError::unknown());
    }
    file.close();
    if (expectedSHA256) {
        const auto digest = sha256(destination);
        if (!digest) {
            co_return std::unexpected(APIError::unknown());
        }
        if (*digest != QString::fromStdString(*expectedSHA256).toLower().toStdString()) {
            co_return std::unexpected(APIError::malformed());
        }
    }
    partial.kept = true;
    co_return destination;
}

} // namespace orvi
