#include "Orvi/Media/DecodedDrawingImages.h"

#include "Orvi/Concurrency/RunOn.h"
#include "Orvi/Media/FileBytes.h"
#include "OrviCore/Media/MediaNormalizer.h"

#include <QThreadPool>

#include <chrono>
#include <cmath>

namespace orvi {

namespace {

namespace fs = std::filesystem;

// The file's size and modification time, which change whenever it is rewritten.
std::string fileVersion(const fs::path& file) {
    std::error_code error;
    const auto size = fs::file_size(file, error);
    const int64_t bytes = error ? -1 : static_cast<int64_t>(size);
    const auto modified = fs::last_write_time(file, error);
    double seconds = 0;
    if (!error) {
        const auto since = std::chrono::file_clock::to_sys(modified).time_since_epoch();
        seconds = std::chrono::duration<double>(since).count();
    }
    return std::to_string(bytes) + ":" + std::to_string(seconds);
}

int64_t costOf(const PixelSurface& image) {
    return static_cast<int64_t>(image.stride()) * image.height();
}

} // namespace

DecodedDrawingImages& DecodedDrawingImages::shared() {
    static DecodedDrawingImages images;
    return images;
}

std::string DecodedDrawingImages::cacheKey(const fs::path& file, const std::optional<std::string>& version,
                                           double width, double height) {
    return file.lexically_normal().string() + "|" + (version ? *version : fileVersion(file)) + "|" +
           std::to_string(static_cast<int64_t>(width)) + "x" + std::to_string(static_cast<int64_t>(height));
}

DecodedDrawingImages::Image DecodedDrawingImages::cached(const std::string& key) {
    const auto found = entries_.find(key);
    if (found == entries_.end()) {
        return nullptr;
    }
    recency_.splice(recency_.end(), recency_, found->second.recency);
    return found->second.image;
}

QCoro::Task<DecodedDrawingImages::Answer> DecodedDrawingImages::image(fs::path file,
                                                                      std::optional<std::string> version,
                                                                      double width, double height,
                                                                      CancellationToken cancellation) {
    const uint64_t generation = generation_;
    const auto key = cacheKey(file, version, width, height);
    if (cancellation.isCancelled()) {
        co_return Answer{};
    }
    if (auto hit = cached(key)) {
        co_return Answer{std::move(hit), true};
    }
    auto pending = inFlight_[key];
    if (!pending) {
        pending = std::make_shared<Pending>();
        pending->id = nextId_++;
        inFlight_[key] = pending;
        pending->task = TaskHandle::start([this, pending, file, width, height, generation](const auto& self) {
            return decode(self, pending, file, width, height, generation);
        });
    }
    pending->waiting += 1;
    const uint64_t id = pending->id;
    const auto registration = cancellation.onCancel([this, key, id] { cancelWaiter(key, id); });
    co_await pending->task->finished();
    if (const auto found = inFlight_.find(key); found != inFlight_.end() && found->second->id == id) {
        inFlight_.erase(found);
    }
    if (generation_ != generation || cancellation.isCancelled() || !pending->result) {
        co_return Answer{};
    }
    if (auto stored = cached(key)) {
        co_return Answer{std::move(stored), true};
    }
    store(key, pending->result);
    co_return Answer{pending->result, false};
}

void DecodedDrawingImages::store(const std::string& key, Image image) {
    const int64_t cost = costOf(*image);
    if (cost > byteBound) {
        return;
    }
    recency_.push_back(key);
    entries_[key] = Entry{std::move(image), cost, std::prev(recency_.end())};
    cost_ += cost;
    while (cost_ > byteBound && !recency_.empty()) {
        evict(recency_.front());
    }
}

void DecodedDrawingImages::evict(const std::string& key) {
    const auto found = entries_.find(key);
    if (found == entries_.end()) {
        return;
    }
    cost_ -= found->second.cost;
    recency_.erase(found->second.recency);
    entries_.erase(found);
}

void DecodedDrawingImages::cancelWaiter(const std::string& key, uint64_t id) {
    const auto found = inFlight_.find(key);
    if (found == inFlight_.end() || found->second->id != id) {
        return;
    }
    if (--found->second->waiting < 1) {
        found->second->task->cancel();
        inFlight_.erase(found);
    }
}

QCoro::Task<void> DecodedDrawingImages::acquireDecodeSlot() {
    if (activeDecodes_ < maxDecodes) {
        ++activeDecodes_;
        co_return;
    }
    auto turn = std::make_shared<Latch>();
    decodeWaiters_.push_back(turn);
    co_await turn->wait();
}

void DecodedDrawingImages::releaseDecodeSlot() {
    if (decodeWaiters_.empty()) {
        --activeDecodes_;
        return;
    }
    // The slot passes to the first waiter.
    auto next = decodeWaiters_.front();
    decodeWaiters_.pop_front();
    next->open();
}

QCoro::Task<void> DecodedDrawingImages::decode(std::shared_ptr<const TaskHandle> self,
                                               std::shared_ptr<Pending> pending, fs::path file, double width,
                                               double height, uint64_t generation) {
    co_await acquireDecodeSlot();
    if (held_) {
        auto held = *held_;
        co_await held->wait();
    }
    if (self->isCancelled() || generation_ != generation) {
        releaseDecodeSlot();
        co_return;
    }
    const int64_t longEdge = std::max<int64_t>(1, static_cast<int64_t>(std::ceil(std::max(width, height))));
    auto thumbnail = [file, longEdge]() -> Image {
        const auto bytes = readFileBytes(file);
        auto decoded = bytes ? MediaNormalizer::upright(byteSpan(*bytes), longEdge, false) : std::nullopt;
        return decoded ? std::make_shared<const PixelSurface>(std::move(*decoded)) : nullptr;
    };
    auto image = co_await runOn(*QThreadPool::globalInstance(), std::move(thumbnail));
    releaseDecodeSlot();
    if (generation_ == generation) {
        pending->result = std::move(image);
    }
}

void DecodedDrawingImages::invalidate(const fs::path& file) {
    ++generation_;
    const auto prefix = file.lexically_normal().string() + "|";
    std::vector<std::string> keys;
    for (const auto& [key, entry] : entries_) {
        if (key.starts_with(prefix)) {
            keys.push_back(key);
        }
    }
    for (const auto& key : keys) {
        evict(key);
    }
    std::erase_if(inFlight_, [&prefix](const auto& each) {
        if (!each.first.starts_with(prefix)) {
            return false;
        }
        each.second->task->cancel();
        return true;
    });
}

void DecodedDrawingImages::invalidateAll() {
    ++generation_;
    entries_.clear();
    recency_.clear();
    for (const auto& [key, pending] : inFlight_) {
        pending->task->cancel();
    }
    inFlight_.clear();
    cost_ = 0;
}

void DecodedDrawingImages::holdDecodes() {
    if (!held_) {
        held_ = std::make_shared<Latch>();
    }
}

void DecodedDrawingImages::releaseDecodes() {
    if (held_) {
        (*held_)->open();
        held_.reset();
    }
}

} // namespace orvi
