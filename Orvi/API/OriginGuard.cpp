#include "Orvi/API/OriginGuard.h"

#include <QBuffer>

namespace orvi {

namespace {

// The body in memory, its buffer taken once from the announced length.
class BoundedBody : public AnswerSink {
  public:
    bool begin(int64_t status, qint64 announcedLength) override {
        limit_ = status >= 200 && status <= 299 ? OriginGuard::successLimit : OriginGuard::errorLimit;
        if (announcedLength > limit_) {
            return false;
        }
        if (announcedLength > 0) {
            bytes.reserve(announcedLength);
        }
        return true;
    }
    bool append(QByteArrayView piece) override {
        if (bytes.size() + piece.size() > limit_) {
            bytes = QByteArray();
            return false;
        }
        bytes.append(piece);
        return true;
    }

    QByteArray bytes;

  private:
    qint64 limit_ = OriginGuard::successLimit;
};

} // namespace

QCoro::Task<OriginGuard::Result> OriginGuard::read(QNetworkAccessManager& network, QNetworkRequest request,
                                                   QByteArray verb, std::optional<QByteArray> body,
                                                   CancellationToken cancellation) const {
    std::optional<QBuffer> upload;
    if (body) {
        upload.emplace(&*body);
        upload->open(QIODevice::ReadOnly);
    }
    BoundedBody sink;
    NetworkExchange::Rules rules{.origin = origin_, .timeouts = timeouts_};
    const auto answer = co_await NetworkExchange::run(network, std::move(request), std::move(verb),
                                                      upload ? &*upload : nullptr, sink, std::move(rules),
                                                      std::move(cancellation));
    if (!answer) {
        co_return std::unexpected(answer.error());
    }
    if (answer->oversized) {
        co_return BoundedAnswer{answer->status, std::nullopt};
    }
    co_return BoundedAnswer{answer->status, std::move(sink.bytes)};
}

} // namespace orvi
