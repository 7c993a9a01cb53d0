#include "OrviCore/Render/TextLayoutCache.h"

#include <functional>

namespace orvi::TextLayout {

size_t KeyHash::operator()(const Key& key) const {
    return std::hash<std::string>{}(key.text) * 31 + RevisionWire::rawValue(key.font);
}

void Cache::adopt(uint64_t generation) {
    if (generation > generation_) {
        blocks_.clear();
        order_.clear();
        generation_ = generation;
    }
}

std::shared_ptr<const Block> Cache::find(const Key& key, uint64_t generation) {
    std::lock_guard guard(lock_);
    adopt(generation);
    if (generation != generation_) {
        return nullptr;
    }
    auto found = blocks_.find(key);
    return found == blocks_.end() ? nullptr : found->second;
}

void Cache::insert(const Key& key, std::shared_ptr<const Block> block, uint64_t generation) {
    std::lock_guard guard(lock_);
    adopt(generation);
    if (generation != generation_) {
        return;
    }
    if (!blocks_.contains(key)) {
        if (order_.size() >= capacity) {
            blocks_.erase(order_.front());
            order_.pop_front();
        }
        order_.push_back(key);
    }
    blocks_.insert_or_assign(key, std::move(block));
}

size_t Cache::size() {
    std::lock_guard guard(lock_);
    return blocks_.size();
}

} // namespace orvi::TextLayout
