#include "OrviCore/Drawing/DraftIdTally.h"

#include "OrviCore/Drawing/DraftMarks.h"

#include <algorithm>
#include <array>
#include <functional>
#include <span>
#include <vector>

namespace orvi {

namespace {

// Each level of the trie takes three more of the hash's bits, from the top.
constexpr int slotBits = 3;
constexpr int slotCount = 1 << slotBits;

uint32_t slotOf(uint64_t key, int level) {
    const int high = 64 - slotBits * level;
    const int width = std::min(slotBits, high); // the last level takes what is left
    return uint32_t(key >> (high - width)) & ((1u << width) - 1);
}

} // namespace

// A trie on the hash's bits: a slot holds nothing, one key's counts, or the node of the next level.
// Nodes of few slots keep what an adjustment copies small.
struct DraftIdTally::Node {
    struct Leaf {
        uint64_t key = 0;
        Counts counts;
    };
    uint32_t leafSlots = 0; // bit i is set when slot i holds a leaf
    std::array<Leaf, slotCount> leaves;
    std::array<std::shared_ptr<const Node>, slotCount> children;
};

namespace {

using Node = DraftIdTally::Node;
using Leaf = Node::Leaf;
using Counts = DraftIdTally::Counts;

uint64_t keyOf(const std::string& id) {
    return std::hash<std::string>{}(id);
}

bool isZero(const Counts& counts) {
    return counts.pending == 0 && counts.logged == 0;
}

void add(Counts& counts, const Counts& by) {
    counts.pending += by.pending;
    counts.logged += by.logged;
}

// Visits the ids an entry names; false when it names none and is no erase.
template <class Visit> bool forEachLoggedID(const DraftEdit& entry, Visit&& visit) {
    // A group that holds anything else names no id at all, though the walk visits some first.
    if (!DraftMarks::forEachNamedID(entry, [](const std::string&) {})) {
        return entry.erased() != nullptr;
    }
    DraftMarks::forEachNamedID(entry, visit);
    return true;
}

// A copy of the node, or of an empty one, with `by` added to the key's counts; a key whose counts come
// to nothing goes.
std::shared_ptr<const Node> adjusted(const Node* node, uint64_t key, Counts by, int level) {
    auto copy = node ? std::make_shared<Node>(*node) : std::make_shared<Node>();
    const uint32_t slot = slotOf(key, level);
    if (copy->children[slot]) {
        copy->children[slot] = adjusted(copy->children[slot].get(), key, by, level + 1);
        return copy;
    }
    if ((copy->leafSlots & (1u << slot)) == 0) {
        if (!isZero(by)) {
            copy->leaves[slot] = {key, by};
            copy->leafSlots |= 1u << slot;
        }
        return copy;
    }
    Leaf& leaf = copy->leaves[slot];
    if (leaf.key == key) {
        add(leaf.counts, by);
        if (isZero(leaf.counts)) {
            copy->leafSlots &= ~(1u << slot);
        }
        return copy;
    }
    // Another key holds the slot: both go one level down, where their bits part sooner or later.
    Node below;
    const uint32_t belowSlot = slotOf(leaf.key, level + 1);
    below.leaves[belowSlot] = leaf;
    below.leafSlots = 1u << belowSlot;
    copy->leafSlots &= ~(1u << slot);
    copy->children[slot] = adjusted(&below, key, by, level + 1);
    return copy;
}

// The node of sorted keys, all different, that share the slots of the levels above.
std::shared_ptr<const Node> built(std::span<const Leaf> leaves, int level) {
    auto node = std::make_shared<Node>();
    for (size_t first = 0; first < leaves.size();) {
        const uint32_t slot = slotOf(leaves[first].key, level);
        size_t end = first + 1;
        while (end < leaves.size() && slotOf(leaves[end].key, level) == slot) {
            ++end;
        }
        if (end - first == 1) {
            node->leaves[slot] = leaves[first];
            node->leafSlots |= 1u << slot;
        } else {
            node->children[slot] = built(leaves.subspan(first, end - first), level + 1);
        }
        first = end;
    }
    return node;
}

} // namespace

DraftIdTally DraftIdTally::of(const MarkList& pending, const EditLog& undoLog) {
    DraftIdTally tally;
    std::vector<Leaf> leaves;
    leaves.reserve(pending.size() + undoLog.size());
    for (const Mark& mark : pending) {
        leaves.push_back({keyOf(mark.id()), {1, 0}});
    }
    for (const DraftEdit& entry : undoLog) {
        if (!forEachLoggedID(entry, [&](const std::string& id) { leaves.push_back({keyOf(id), {0, 1}}); })) {
            ++tally.unnamedEntries_;
        }
    }
    std::ranges::sort(leaves, {}, &Leaf::key);
    // Each key once, its counts summed.
    std::vector<Leaf> merged;
    for (const Leaf& leaf : leaves) {
        if (!merged.empty() && merged.back().key == leaf.key) {
            add(merged.back().counts, leaf.counts);
        } else {
            merged.push_back(leaf);
        }
    }
    if (!merged.empty()) {
        tally.root_ = built(merged, 0);
    }
    return tally;
}

DraftIdTally::Counts DraftIdTally::counts(const std::string& id) const {
    const uint64_t key = keyOf(id);
    const Node* node = root_.get();
    for (int level = 0; node != nullptr; ++level) {
        const uint32_t slot = slotOf(key, level);
        if ((node->leafSlots & (1u << slot)) != 0) {
            return node->leaves[slot].key == key ? node->leaves[slot].counts : Counts{};
        }
        node = node->children[slot].get();
    }
    return {};
}

void DraftIdTally::adjust(const std::string& id, Counts by) {
    if (isZero(by)) {
        return;
    }
    root_ = adjusted(root_.get(), keyOf(id), by, 0);
}

void DraftIdTally::adjustLogged(const DraftEdit& entry, int64_t by) {
    if (by == 0) {
        return;
    }
    if (!forEachLoggedID(entry, [&](const std::string& id) { adjust(id, {0, by}); })) {
        unnamedEntries_ += by;
    }
}

} // namespace orvi
