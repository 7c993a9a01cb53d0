#include "Orvi/Media/DecodedDrawingImages.h"

#include "Orvi/Concurrency/RunOn.h"
#include "Orvi/Media/FileBytes.h"
#include "OrviCore/Media/MediaNormalizer.h"

#include <QCoreApplication>
#include <QThreadPool>

#include <sys/stat.h>

#include <cmath>

namespace orvi {

namespace {

namespace fs = std::filesystem;

// A path the app hands over is already in normal form: no empty, "." or ".." part. Only the
// separators are looked at, and only a separator followed by another or by a dot is looked into.
bool isNormal(std::string_view path) {
    if (path.empty() || path.back() == '/') {
        return false;
    }
    const auto dotPart = [&path](size_t start) {
        const auto rest = path.substr(start);
        return rest == "." || rest == ".." || rest.starts_with("./") || rest.starts_with("../");
    };
    if (dotPart(0)) {
        return false;
    }
    for (size_t at = path.find('/'); at != std::string_view::npos; at = path.find('/', at + 1)) {
        if (at + 1 < path.size() && (path[at + 1] == '/' || (path[at + 1] == '.' && dotPart(at + 1)))) {
            return false;
        }
    }
    return true;
}

void mix(size_t& hash, size_t value) {
    hash ^= value + 0x9e3779b97f4a7c15ULL + (hash << 6) + (hash >> 2);
}

int64_t costOf(const PixelSurface& image) {
    return static_cast<int64_t>(image.stride()) * image.height();
}

} // namespace

DecodedDrawingImages& DecodedDrawingImages::shared() {
    static DecodedDrawingImages images;
    // A decode still under way when the application ends finishes while its event loop can run it;
    // the pictures themselves go later, with the program's statics.
    [[maybe_unused]] static const bool endsWithTheApplication = [] {
        qAddPostRoutine([] { images.decodes_.end(); });
        return true;
    }();
    return images;
}

DecodedDrawingImages::Key::Key(const KeyView& view)
    : path(view.path), version(view.version ? std::optional<std::string>(*view.version) : std::nullopt),
      measures(view.measures) {}

DecodedDrawingImages::KeyView DecodedDrawingImages::Key::view() const {
    return {path, version ? std::optional<std::string_view>(*version) : std::nullopt, measures};
}

// The versions of one file are few, so they share a hash and the comparison tells them apart.
size_t DecodedDrawingImages::KeyHash::operator()(const KeyView& key) const {
    size_t hash = std::hash<std::string_view>{}(key.path);
    mix(hash, static_cast<size_t>(key.measures.width));
    mix(hash, static_cast<size_t>(key.measures.height));
    return hash;
}

DecodedDrawingImages::KeyView DecodedDrawingImages::keyOf(const fs::path& file,
                                                          const std::optional<std::string>& version,
                                                          double width, double height) {
    KeyView key{.path = file.native(),
                .version = version ? std::optional<std::string_view>(*version) : std::nullopt,
                .measures = {.width = static_cast<int64_t>(width), .height = static_cast<int64_t>(height)}};
    // One stat gives both: the size and the modification time change whenever the file is rewritten.
    struct stat status {};
    if (!version && ::stat(file.c_str(), &status) == 0) {
        key.measures.fileSize = status.st_size;
        key.measures.modifiedNanos = int64_t(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
    }
    return key;
}

DecodedDrawingImages::Image DecodedDrawingImages::lookUp(const fs::path& file, KeyView& key,
                                                         std::string& scratch) {
    // Only paths in normal form are stored, so a hit on the path as given needs no check of it.
    if (auto hit = cached(key)) {
        return hit;
    }
    if (isNormal(key.path)) {
        return nullptr;
    }
    scratch = file.lexically_normal().native();
    key.path = scratch;
    return cached(key);
}

DecodedDrawingImages::Image DecodedDrawingImages::cached(const fs::path& file,
                                                         const std::optional<std::string>& version,
                                                         double width, double height) {
    auto key = keyOf(file, version, width, height);
    std::string scratch;
    return lookUp(file, key, scratch);
}

DecodedDrawingImages::Image DecodedDrawingImages::cached(const KeyView& key) {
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
    auto view = keyOf(file, version, width, height);
    if (cancellation.isCancelled()) {
        co_return Answer{};
    }
    std::string scratch;
    if (auto hit = lookUp(file, view, scratch)) {
        co_return Answer{std::move(hit), true};
    }
    const Key key(view);
    auto pending = inFlight_[key];
    if (!pending) {
        pending = std::make_shared<Pending>();
        pending->id = nextId_++;
        inFlight_[key] = pending;
        decodes_.start(decode(pending, file, width, height, generation));
    }
    pending->waiting += 1;
    const uint64_t id = pending->id;
    // A cancelled waiter leaves at once; the decode goes on for the others. Queued, so that a cancel
    // never resumes this wait inside the canceller's own call.
    Latch woken;
    QObject::connect(&pending->decoded, &Latch::opened, &woken, &Latch::open);
    if (pending->decoded.isOpen()) {
        woken.open();
    }
    const auto registration = cancellation.onCancel([this, key, id, &woken] {
        cancelWaiter(key, id);
        QMetaObject::invokeMethod(
            &woken, [&woken] { woken.open(); }, Qt::QueuedConnection);
    });
    co_await woken.wait();
    if (!pending->decoded.isOpen()) {
        co_return Answer{};
    }
    if (const auto found = inFlight_.find(key); found != inFlight_.end() && found->second->id == id) {
        inFlight_.erase(found);
    }
    if (generation_ != generation || cancellation.isCancelled() || !pending->result) {
        co_return Answer{};
    }
    if (auto stored = cached(key.view())) {
        co_return Answer{std::move(stored), true};
    }
    store(key, pending->result);
    co_return Answer{pending->result, false};
}

void DecodedDrawingImages::store(const Key& key, Image image) {
    const int64_t cost = costOf(*image);
    if (cost > byteBound) {
        return;
    }
    recency_.push_back(key);
    entries_[key] = Entry{std::move(image), cost, std::prev(recency_.end())};
    cost_ += cost;
    while (cost_ > byteBound && !recency_.empty()) {
        evict(recency_.front().view());
    }
}

void DecodedDrawingImages::evict(const KeyView& key) {
    const auto found = entries_.find(key);
    if (found == entries_.end()) {
        return;
    }
    // The view may borrow from the recency list's key, so nothing reads it after this.
    cost_ -= found->second.cost;
    const auto recency = found->second.recency;
    entries_.erase(found);
    recency_.erase(recency);
}

void DecodedDrawingImages::cancelWaiter(const Key& key, uint64_t id) {
    const auto found = inFlight_.find(key);
    if (found == inFlight_.end() || found->second->id != id) {
        return;
    }
    if (--found->second->waiting < 1) {
        found->second->cancel.cancel();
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

QCoro::Task<void> DecodedDrawingImages::decode(std::shared_ptr<Pending> pending, fs::path file, double width,
                                               double height, uint64_t generation) {
    co_await acquireDecodeSlot();
    if (held_) {
        auto held = *held_;
        co_await held->wait();
    }
    if (pending->cancel.isCancelled() || decodes_.token().isCancelled() || generation_ != generation) {
        releaseDecodeSlot();
        pending->decoded.open();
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
    pending->decoded.open();
}

void DecodedDrawingImages::invalidate(const fs::path& file) {
    ++generation_;
    const auto path = file.lexically_normal().native();
    std::erase_if(entries_, [this, &path](const auto& each) {
        if (each.first.path != path) {
            return false;
        }
        cost_ -= each.second.cost;
        recency_.erase(each.second.recency);
        return true;
    });
    std::erase_if(inFlight_, [&path](const auto& each) {
        if (each.first.path != path) {
            return false;
        }
        each.second->cancel.cancel();
        return true;
    });
}

void DecodedDrawingImages::invalidateAll() {
    ++generation_;
    entries_.clear();
    recency_.clear();
    for (const auto& [key, pending] : inFlight_) {
        pending->cancel.cancel();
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
