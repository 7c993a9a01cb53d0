#pragma once

#include <algorithm>
#include <memory>
#include <vector>

namespace orvi {

// A list that copies of its holder share until one of them changes it: copying is a reference
// count, and a change copies the list once, only when it really changes something.
template <class T> class SharedList {
  public:
    SharedList() = default;
    SharedList(std::vector<T> items) : items_(std::make_shared<const std::vector<T>>(std::move(items))) {}

    const std::vector<T>& items() const { return items_ ? *items_ : none(); }
    bool empty() const { return items().empty(); }

    // The list without the items `match` picks; this very list when there are none.
    template <class Match> SharedList removing(Match match) const {
        if (std::ranges::none_of(items(), match)) {
            return *this;
        }
        std::vector<T> kept;
        kept.reserve(items().size());
        std::ranges::copy_if(items(), std::back_inserter(kept), [&](const T& item) { return !match(item); });
        return SharedList(std::move(kept));
    }

    SharedList appending(T item) const {
        std::vector<T> grown;
        grown.reserve(items().size() + 1);
        grown = items();
        grown.push_back(std::move(item));
        return SharedList(std::move(grown));
    }

    SharedList removingAt(size_t index) const {
        std::vector<T> kept = items();
        kept.erase(kept.begin() + static_cast<std::ptrdiff_t>(index));
        return SharedList(std::move(kept));
    }

    SharedList replacing(size_t index, T item) const {
        std::vector<T> changed = items();
        changed[index] = std::move(item);
        return SharedList(std::move(changed));
    }

    friend bool operator==(const SharedList& a, const SharedList& b) {
        return a.items_ == b.items_ || a.items() == b.items();
    }

  private:
    static const std::vector<T>& none() {
        static const std::vector<T> nothing;
        return nothing;
    }

    std::shared_ptr<const std::vector<T>> items_;
};

} // namespace orvi
