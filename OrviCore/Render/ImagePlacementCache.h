#pragma once

#include <cstddef>
#include <list>
#include <memory>
#include <mutex>
#include <utility>

namespace orvi::ImagePlacement {

// A few shared values under small keys, safe for several threads; the least recently used entry
// makes room for a new one.
template <typename Key, typename Value> class RecentCache {
  public:
    explicit RecentCache(size_t limit) : limit_(limit) {}

    std::shared_ptr<const Value> find(const Key& key) {
        const std::lock_guard lock(lock_);
        for (auto entry = entries_.begin(); entry != entries_.end(); ++entry) {
            if (entry->first == key) {
                entries_.splice(entries_.begin(), entries_, entry);
                return entries_.front().second;
            }
        }
        return nullptr;
    }

    // The value already stored under the key if another thread stored one first, else `value`.
    std::shared_ptr<const Value> store(const Key& key, std::shared_ptr<const Value> value) {
        const std::lock_guard lock(lock_);
        for (const auto& [storedKey, stored] : entries_) {
            if (storedKey == key) {
                return stored;
            }
        }
        entries_.emplace_front(key, value);
        if (entries_.size() > limit_) {
            entries_.pop_back();
        }
        return value;
    }

  private:
    size_t limit_;
    std::mutex lock_;
    std::list<std::pair<Key, std::shared_ptr<const Value>>> entries_; // most recent first
};

} // namespace orvi::ImagePlacement
