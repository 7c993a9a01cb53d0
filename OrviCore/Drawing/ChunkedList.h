#pragma once

#include <algorithm>
#include <atomic>
#include <compare>
#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <new>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

namespace orvi {

// A list of values whose copies share them, for values that are copied far more often than changed.
// The values lie in chunks of fixed capacity, listed by a spine; a list sees the first `size()` of
// them. A copy costs one shared pointer. Adding a value at the end writes it into the last chunk's
// next free slot when no other list has written there yet (another list that shares the chunk sees
// fewer values and never reads that slot), and copies at most the spine otherwise; taking values
// away or replacing them copies only the chunks and the spine that other lists share. Every chunk a
// list sees but its last is full.
template <class T> class ChunkedList {
    static_assert(std::is_nothrow_move_constructible_v<T>);

  public:
    using value_type = T;
    using size_type = size_t;
    using difference_type = std::ptrdiff_t;
    using reference = const T&;
    using const_reference = const T&;

    class const_iterator {
      public:
        using iterator_concept = std::random_access_iterator_tag;
        using iterator_category = std::random_access_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using pointer = const T*;
        using reference = const T&;

        const_iterator() = default;
        const T& operator*() const { return (*list_)[index_]; }
        const T* operator->() const { return &**this; }
        const T& operator[](difference_type offset) const { return *(*this + offset); }
        const_iterator& operator++() {
            ++index_;
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator before = *this;
            ++index_;
            return before;
        }
        const_iterator& operator--() {
            --index_;
            return *this;
        }
        const_iterator operator--(int) {
            const_iterator before = *this;
            --index_;
            return before;
        }
        const_iterator& operator+=(difference_type offset) {
            index_ = static_cast<size_t>(static_cast<difference_type>(index_) + offset);
            return *this;
        }
        const_iterator& operator-=(difference_type offset) { return *this += -offset; }
        friend const_iterator operator+(const_iterator at, difference_type offset) { return at += offset; }
        friend const_iterator operator+(difference_type offset, const_iterator at) { return at += offset; }
        friend const_iterator operator-(const_iterator at, difference_type offset) { return at -= offset; }
        friend difference_type operator-(const const_iterator& a, const const_iterator& b) {
            return static_cast<difference_type>(a.index_) - static_cast<difference_type>(b.index_);
        }
        friend bool operator==(const const_iterator& a, const const_iterator& b) {
            return a.index_ == b.index_;
        }
        friend auto operator<=>(const const_iterator& a, const const_iterator& b) {
            return a.index_ <=> b.index_;
        }

        // The position in the list.
        size_t index() const { return index_; }

      private:
        friend class ChunkedList;
        const_iterator(const ChunkedList* list, size_t index) : list_(list), index_(index) {}
        const ChunkedList* list_ = nullptr;
        size_t index_ = 0;
    };
    using iterator = const_iterator;

    ChunkedList() = default;
    ChunkedList(const ChunkedList&) = default;
    ChunkedList& operator=(const ChunkedList&) = default;
    ChunkedList(ChunkedList&& other) noexcept
        : spine_(std::move(other.spine_)), size_(std::exchange(other.size_, 0)) {}
    ChunkedList& operator=(ChunkedList&& other) noexcept {
        spine_ = std::move(other.spine_);
        size_ = std::exchange(other.size_, 0);
        return *this;
    }
    // A vector, or a list written out, becomes a shared list.
    ChunkedList(std::vector<T> values) {
        for (T& value : values) {
            push_back(std::move(value));
        }
    }
    ChunkedList(std::initializer_list<T> values) : ChunkedList(std::vector<T>(values)) {}
    template <std::input_iterator Iterator>
    ChunkedList(Iterator first, Iterator last) : ChunkedList(std::vector<T>(first, last)) {}

    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const T& operator[](size_t index) const { return *(*spine_)[index / chunkSize]->slot(index % chunkSize); }
    const T& at(size_t index) const {
        if (index >= size_) {
            throw std::out_of_range("ChunkedList::at");
        }
        return (*this)[index];
    }
    const T& front() const { return (*this)[0]; }
    const T& back() const { return (*this)[size_ - 1]; }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size_}; }

    void push_back(T value) {
        const size_t offset = size_ % chunkSize;
        if (offset == 0) {
            ownedSpine(size_ / chunkSize).push_back(std::make_shared<Chunk>());
            spine_->back()->claim(0);
        } else if (!(*spine_)[size_ / chunkSize]->claim(offset)) {
            // Another list wrote there first. When it wrote this very value, as a list that took a
            // value away and puts it back finds it, the slot serves both; else this list goes on in a
            // chunk of its own.
            const Chunk& shared = *(*spine_)[size_ / chunkSize];
            if (shared.written(offset) && isSameValue(*shared.slot(offset), value)) {
                ++size_;
                return;
            }
            ownedLastChunk();
            (*spine_)[size_ / chunkSize]->claim(offset);
        }
        Chunk& last = *(*spine_)[size_ / chunkSize];
        new (last.raw(offset)) T(std::move(value));
        last.markWritten(offset);
        ++size_;
    }
    void pop_back() {
        --size_;
        trimUnshared();
    }
    void clear() {
        spine_.reset();
        size_ = 0;
    }
    // Puts `value` before the value at `position`.
    void insert(const_iterator position, T value) {
        rewriteFrom(position.index(), [&](std::vector<T>& tail, size_t from) {
            tail.insert(tail.begin() + static_cast<difference_type>(position.index() - from),
                        std::move(value));
        });
    }
    // Replaces the value at `index`.
    void set(size_t index, T value) {
        ownedSpine(chunksSeen());
        ownedChunk(index / chunkSize);
        *(*spine_)[index / chunkSize]->slot(index % chunkSize) = std::move(value);
    }
    // Takes away every value that `remove` holds true of; the rest keep their order. Nothing is copied
    // when none is.
    template <class Predicate> size_t eraseIf(Predicate remove) {
        size_t first = 0;
        while (first < size_ && !remove((*this)[first])) {
            ++first;
        }
        if (first == size_) {
            return 0;
        }
        const size_t before = size_;
        rewriteFrom(first, [&](std::vector<T>& tail, size_t) { std::erase_if(tail, remove); });
        return before - size_;
    }

    std::vector<T> vector() const { return std::vector<T>(begin(), end()); }
    operator std::vector<T>() const { return vector(); }

    friend bool operator==(const ChunkedList& a, const ChunkedList& b) {
        if (a.size_ != b.size_) {
            return false;
        }
        for (size_t from = 0; from < a.size_; from += chunkSize) {
            // Lists that see one chunk at one place see the same values in it.
            if ((*a.spine_)[from / chunkSize] != (*b.spine_)[from / chunkSize] &&
                !std::equal(a.begin() + difference_type(from),
                            a.begin() + difference_type(std::min(a.size_, from + chunkSize)),
                            b.begin() + difference_type(from))) {
                return false;
            }
        }
        return true;
    }
    friend bool operator==(const ChunkedList& a, const std::vector<T>& b) {
        return a.size_ == b.size() && std::equal(a.begin(), a.end(), b.begin());
    }

  private:
    static constexpr size_t chunkSize = 64;

    // Whether a slot holding `a` may stand for `b`: the same payload for a handle that has one, which
    // costs nothing whatever the payload, and equal values for any other.
    static bool isSameValue(const T& a, const T& b) {
        if constexpr (requires { a.sharesPayload(b); }) {
            return a.sharesPayload(b);
        } else {
            return a == b;
        }
    }

    class Chunk {
      public:
        Chunk() = default;
        Chunk(const Chunk&) = delete;
        Chunk& operator=(const Chunk&) = delete;
        ~Chunk() {
            for (size_t i = used_.load(std::memory_order_relaxed); i > 0; --i) {
                slot(i - 1)->~T();
            }
        }
        void* raw(size_t index) { return storage_ + index * sizeof(T); }
        T* slot(size_t index) { return std::launder(reinterpret_cast<T*>(raw(index))); }
        const T* slot(size_t index) const {
            return std::launder(reinterpret_cast<const T*>(storage_ + index * sizeof(T)));
        }
        // Takes slot `index` for a new value when no list has written there: the values before it
        // are all any list sees of this chunk.
        bool claim(size_t index) {
            size_t expected = index;
            return used_.compare_exchange_strong(expected, index + 1, std::memory_order_relaxed);
        }
        // Whether the value of a claimed slot is there for any list to read: its writer may be on
        // another thread.
        bool written(size_t index) const { return written_[index].load(std::memory_order_acquire); }
        void markWritten(size_t index) { written_[index].store(true, std::memory_order_release); }
        // Gives the last slot back, its value ended, when no other list sees this chunk.
        void release() {
            const size_t last = used_.load(std::memory_order_relaxed) - 1;
            written_[last].store(false, std::memory_order_relaxed);
            slot(last)->~T();
            used_.store(last, std::memory_order_relaxed);
        }
        size_t used() const { return used_.load(std::memory_order_relaxed); }
        // A chunk of its own holding copies of the first `count` values.
        std::shared_ptr<Chunk> prefix(size_t count) {
            auto copy = std::make_shared<Chunk>();
            for (size_t i = 0; i < count; ++i) {
                new (copy->raw(i)) T(*slot(i));
                copy->markWritten(i);
                copy->used_.store(i + 1, std::memory_order_relaxed);
            }
            return copy;
        }

      private:
        std::atomic<size_t> used_{0};
        std::atomic<bool> written_[chunkSize] = {};
        alignas(T) std::byte storage_[chunkSize * sizeof(T)];
    };
    using Spine = std::vector<std::shared_ptr<Chunk>>;

    // The spine, owned by this list alone, holding exactly its first `count` chunks.
    Spine& ownedSpine(size_t count) {
        if (!spine_ || spine_.use_count() > 1) {
            auto copy = std::make_shared<Spine>();
            copy->reserve(count + 1);
            if (spine_) {
                copy->assign(spine_->begin(), spine_->begin() + difference_type(count));
            }
            spine_ = std::move(copy);
        } else {
            spine_->resize(count);
        }
        return *spine_;
    }
    // Makes the chunk at `index` this list's own, holding just the values this list sees in it.
    void ownedChunk(size_t index) {
        std::shared_ptr<Chunk>& chunk = (*spine_)[index];
        const size_t seen = std::min(chunkSize, size_ - index * chunkSize);
        if (chunk.use_count() > 1 || chunk->used() != seen) {
            chunk = chunk->prefix(seen);
        }
    }
    size_t chunksSeen() const { return (size_ + chunkSize - 1) / chunkSize; }
    void ownedLastChunk() {
        ownedSpine(chunksSeen());
        ownedChunk(size_ / chunkSize);
    }
    // Lets go of what no other list sees beyond this one's values.
    void trimUnshared() {
        if (!spine_ || spine_.use_count() > 1) {
            return;
        }
        spine_->resize(std::min(spine_->size(), chunksSeen()));
        if (size_ % chunkSize != 0) {
            Chunk& last = *spine_->back();
            if (spine_->back().use_count() == 1) {
                while (last.used() > size_ % chunkSize) {
                    last.release();
                }
            }
        }
        if (size_ == 0) {
            spine_.reset();
        }
    }
    // Lets `edit` change the values from the chunk holding `index` on (given with the position of the
    // first), and puts them back.
    template <class Edit> void rewriteFrom(size_t index, Edit edit) {
        const size_t from = std::min(index, size_) / chunkSize * chunkSize;
        std::vector<T> tail(begin() + difference_type(from), end());
        edit(tail, from);
        size_ = from;
        trimUnshared();
        for (T& value : tail) {
            push_back(std::move(value));
        }
    }

    std::shared_ptr<Spine> spine_;
    size_t size_ = 0;
};

} // namespace orvi
