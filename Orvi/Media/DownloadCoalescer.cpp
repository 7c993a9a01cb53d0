#include "Orvi/Media/DownloadCoalescer.h"

namespace orvi {

QCoro::Task<DownloadCoalescer::Result> DownloadCoalescer::run(std::string key, Operation operation) {
    auto shared = running_[key];
    if (!shared) {
        shared = std::make_shared<Shared>();
        running_[key] = shared;
        fetches_.start(fetch(shared, std::move(operation), key));
    }
    co_await shared->fetched.wait();
    co_return Result(*shared->result);
}

QCoro::Task<void> DownloadCoalescer::fetch(std::shared_ptr<Shared> shared, Operation operation,
                                           std::string key) {
    auto result = co_await operation();
    shared->result = std::move(result);
    if (const auto found = running_.find(key); found != running_.end() && found->second == shared) {
        running_.erase(found);
    }
    shared->fetched.open();
}

} // namespace orvi
