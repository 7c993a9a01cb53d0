#pragma once

#include "OrviCore/Drawing/RevisionEnums.h"
#include "OrviCore/Render/TextLayout.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

namespace orvi::TextLayout {

struct Key {
    std::string text;
    RevisionWire::TextFont font = RevisionWire::TextFont::unspecified;
    friend bool operator==(const Key&, const Key&) = default;
};

struct KeyHash {
    size_t operator()(const Key& key) const;
};

// Laid-out blocks, evicted in insertion order: a hit does not make a key younger. Blocks laid out
// with faces of an earlier provider (an older faces generation) are never handed out. Any thread.
class Cache {
  public:
    static constexpr size_t capacity = 64;

    // The block for `key`, unless the cache holds blocks of an older generation, which it drops.
    std::shared_ptr<const Block> find(const Key& key, uint64_t generation);
    // Keeps `block`, evicting the oldest key when full; a block of an older generation is dropped.
    void insert(const Key& key, std::shared_ptr<const Block> block, uint64_t generation);
    size_t size();

  private:
    void adopt(uint64_t generation); // under the lock

    std::mutex lock_;
    uint64_t generation_ = 0;
    std::unordered_map<Key, std::shared_ptr<const Block>, KeyHash> blocks_;
    std::deque<Key> order_; // oldest first
};

} // namespace orvi::TextLayout
