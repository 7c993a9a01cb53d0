#pragma once

#include "Orvi/Concurrency/Latch.h"
#include "OrviCore/Concurrency/CancellationToken.h"
#include "OrviCore/Render/PixelSurface.h"
#include "OrviPlatform/Concurrency/TaskScope.h"

#include <QCoroTask>

#include <cstdint>
#include <deque>
#include <filesystem>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace orvi {

// The app's pictures of drawings decoded at the size a screen asks for: kept under a byte bound,
// the least recently used going first; one decode shared by everyone asking for the same picture
// at once; at most three decodes at a time. A cached picture is answered at once, without leaving
// the caller's thread. Invalidating a file, or everything, also drops the decodes under way, so a
// picture of a rewritten file never enters the cache. Main thread.
class DecodedDrawingImages {
  public:
    using Image = std::shared_ptr<const PixelSurface>;
    struct Answer {
        Image image;         // null when there is none
        bool cached = false; // it came from the cache
    };

    static constexpr int64_t byteBound = 25165824;
    static constexpr int maxDecodes = 3;

    static DecodedDrawingImages& shared();

    // The picture of the file no smaller than the target allows, within its larger side. Without a
    // version the file's size and modification time stand for one. A cancelled call ends at once with
    // none; the decode goes on while others wait for it.
    QCoro::Task<Answer> image(std::filesystem::path file, std::optional<std::string> version, double width,
                              double height, CancellationToken cancellation);
    // The cached picture of the file at that size, if any, made the most recently used.
    Image cached(const std::filesystem::path& file, const std::optional<std::string>& version, double width,
                 double height);
    void invalidate(const std::filesystem::path& file);
    void invalidateAll();

    // Tests stop decodes once they hold their slot, and let them go again.
    void holdDecodes();
    void releaseDecodes();
    int64_t cost() const { return cost_; }

  private:
    // What a picture is cached under, kept as its parts so that a hit builds no text: the file's
    // path in normal form, the caller's version or else the file's size and modification time (so
    // a rewritten file gets a new key), and the target size in whole pixels. A view borrows the
    // texts for a lookup; a key owns them.
    struct Measures {
        int64_t fileSize = -1;
        int64_t modifiedNanos = 0;
        int64_t width = 0;
        int64_t height = 0;
        friend bool operator==(const Measures&, const Measures&) = default;
    };
    struct KeyView {
        std::string_view path;
        std::optional<std::string_view> version;
        Measures measures;
        friend bool operator==(const KeyView&, const KeyView&) = default;
    };
    struct Key {
        std::string path;
        std::optional<std::string> version;
        Measures measures;
        explicit Key(const KeyView& view);
        KeyView view() const;
    };
    struct KeyHash {
        using is_transparent = void;
        size_t operator()(const KeyView& key) const;
        size_t operator()(const Key& key) const { return (*this)(key.view()); }
    };
    struct KeyEqual {
        using is_transparent = void;
        template <class A, class B> bool operator()(const A& a, const B& b) const {
            return viewOf(a) == viewOf(b);
        }
        static KeyView viewOf(const KeyView& key) { return key; }
        static KeyView viewOf(const Key& key) { return key.view(); }
    };
    template <class T> using KeyMap = std::unordered_map<Key, T, KeyHash, KeyEqual>;

    struct Entry {
        Image image;
        int64_t cost = 0;
        std::list<Key>::iterator recency;
    };
    struct Pending {
        uint64_t id = 0;
        // Cancelled once nobody waits for it or its file changed.
        CancellationToken cancel;
        Latch decoded;
        Image result;
        int waiting = 0;
    };

    QCoro::Task<void> decode(std::shared_ptr<Pending> pending, std::filesystem::path file, double width,
                             double height, uint64_t generation);
    QCoro::Task<void> acquireDecodeSlot();
    void releaseDecodeSlot();
    // The key of the file at that size, with the path as given.
    static KeyView keyOf(const std::filesystem::path& file, const std::optional<std::string>& version,
                         double width, double height);
    // The cached picture under the key; the key is left with the path in normal form, which may
    // borrow `scratch`.
    Image lookUp(const std::filesystem::path& file, KeyView& key, std::string& scratch);
    Image cached(const KeyView& key);
    void cancelWaiter(const Key& key, uint64_t id);
    void store(const Key& key, Image image);
    void evict(const KeyView& key);

    KeyMap<Entry> entries_;
    std::list<Key> recency_;
    KeyMap<std::shared_ptr<Pending>> inFlight_;
    int64_t cost_ = 0;
    int activeDecodes_ = 0;
    std::deque<std::shared_ptr<Latch>> decodeWaiters_;
    uint64_t generation_ = 0;
    uint64_t nextId_ = 1;
    std::optional<std::shared_ptr<Latch>> held_;
    TaskScope decodes_;
};

} // namespace orvi
