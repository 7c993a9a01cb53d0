#include "DraftDescription.h"
#include "OrviCore/Drawing/DraftIdTally.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace orvi {
namespace {

using TallyModel = std::map<std::string, std::pair<int64_t, int64_t>>;

void expectTallied(const DraftIdTally& tally, const TallyModel& model, const std::string& when) {
    for (const auto& [id, counts] : model) {
        const DraftIdTally::Counts found = tally.counts(id);
        ASSERT_EQ(std::pair(found.pending, found.logged), counts) << id << " " << when;
    }
}

// Enough ids that the trie grows several levels deep and keys that met in a slot part again; every
// copy taken on the way must keep its own counts.
TEST(DraftIdTally, AdjustmentsMatchAMapAndLeaveEarlierCopiesAlone) {
    std::mt19937 random(5);
    DraftIdTally tally;
    TallyModel model;
    std::vector<std::pair<DraftIdTally, TallyModel>> copies;
    for (int step = 0; step < 20000; ++step) {
        const std::string id = "mark-" + std::to_string(random() % 3000);
        const DraftIdTally::Counts by{static_cast<int64_t>(random() % 3) - 1,
                                      static_cast<int64_t>(random() % 3) - 1};
        tally.adjust(id, by);
        model[id].first += by.pending;
        model[id].second += by.logged;
        if (step % 2000 == 0) {
            copies.emplace_back(tally, model);
        }
    }
    expectTallied(tally, model, "at the end");
    for (size_t i = 0; i < copies.size(); ++i) {
        expectTallied(copies[i].first, copies[i].second, "in copy " + std::to_string(i));
    }
    EXPECT_EQ(tally.counts("never-seen").pending, 0);
}

TEST(DraftIdTally, OfADraftCountsItsMarksAndTheIdsItsEntriesName) {
    const Mark a = fixtures::ink("a", 0.1f), b = fixtures::ink("b", 0.3f), b2 = fixtures::ink("b", 0.5f),
               c = fixtures::ink("c", 0.7f), d = fixtures::ink("d", 0.9f);
    const DraftEdit erase = DraftEdit::erased({{{0, d}}, std::nullopt, std::nullopt, {}});
    const MarkList pending{a, b, b2};
    const EditLog log{
        DraftEdit::added(a),
        DraftEdit::changed(b, b2),
        DraftEdit::grouped({DraftEdit::added(c), DraftEdit::changed(a, a)}),
        erase,
        // A group that holds an erase names no mark.
        DraftEdit::grouped({DraftEdit::added(d), erase}),
    };
    DraftIdTally tally = DraftIdTally::of(pending, log);
    expectTallied(tally, {{"a", {1, 2}}, {"b", {2, 1}}, {"c", {0, 1}}, {"d", {0, 0}}}, "of the draft");
    EXPECT_EQ(tally.unnamedEntries(), 1);

    // Counting the entries out again, one by one, leaves only the marks.
    for (const DraftEdit& entry : log) {
        tally.adjustLogged(entry, -1);
    }
    expectTallied(tally, {{"a", {1, 0}}, {"b", {2, 0}}, {"c", {0, 0}}}, "without the entries");
    EXPECT_EQ(tally.unnamedEntries(), 0);
}

} // namespace
} // namespace orvi
