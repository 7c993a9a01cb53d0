#include "Orvi/Media/DownloadCoalescer.h"

namespace orvi {

QCoro::Task<DownloadCoalescer::Result> DownloadCoalescer::run(std::string key, Operation operation,
                                                              CancellationToken cancellation) {
    auto shared = running_[key];
    if (!shared) {
        shared = std::make_shared<Shared>();
        running_[key] = shared;
        fetches_.start(fetch(shared, std::move(operation), key, fetches_.token()));
    }
    const bool fetched = co_await shared->fetched.wait(std::move(cancellation));
    if (!fetched) {
        co_return std::unexpected(NoteFailure(CancellationError{}));
    }
    co_return Result(*shared->result);
}

QCoro::Task<void> DownloadCoalescer::fetch(std::shared_ptr<Shared> shared, Operation operation,
                                           std::string key, CancellationToken cancellation) {
    auto result = co_await operation(std::move(cancellation));
    shared->result = std::move(result);
    if (const auto found = running_.find(key); found != running_.end() && found->second == shared) {
        running_.erase(found);
    }
    shared->fetched.open();
}

} // namespace orvi
