#include "Orvi/Conversations/NoteCards.h"
#include "Orvi/Domain/EntityID.h"

#include <gtest/gtest.h>

namespace orvi {
namespace {

Note note(std::string id, int64_t updatedAt, int64_t createdAt = 0) {
    return Note{.noteId = EntityID<NoteKind>(std::move(id)),
                .currentRevisionId = "r-" + std::to_string(updatedAt),
                .createdAt = createdAt,
                .updatedAt = updatedAt};
}

PendingRevisionRecord row(EntityID<NoteKind> noteId, int64_t createdAt,
                          PendingState state = PendingState::queued) {
    return PendingRevisionRecord{.pendingId = noteId.rawValue + std::to_string(createdAt),
                                 .noteId = std::move(noteId),
                                 .state = state,
                                 .createdAt = createdAt};
}

struct Cards {
    std::vector<Note> notes;
    std::vector<PendingRevisionRecord> pending;
    std::map<std::string, std::filesystem::path> pictures;
    std::map<std::string, InProgress> inProgress;
    std::map<std::string, std::vector<std::string>> contributors;
    std::map<std::string, LoadedEarlierPictures> earlier;

    std::vector<NoteCard> assemble(int64_t generation = 7) const {
        return NoteCards::assemble({notes, pending, pictures, inProgress, contributors, earlier, generation});
    }
    // The card ids in list order, with the card's posting and failed marks.
    std::vector<std::string> order() const {
        std::vector<std::string> ids;
        for (const NoteCard& card : assemble()) {
            ids.push_back(card.id() + (card.posting ? "+" : "") + (card.failed ? "!" : ""));
        }
        return ids;
    }
};

TEST(NoteCards, TheListIsNewestFirstWithPostingNotesByTheirNewestRow) {
    struct Case {
        const char* name;
        Cards sources;
        std::vector<std::string> order;
    };
    const std::vector<Case> cases = {
        {"no rows: by update, negative as 0, then creation",
         {{note("a", 10), note("b", 30), note("c", -5, 2), note("d", 0, 1)}, {}},
         {"b", "a", "c", "d"}},
        {"a row queued after a later update lifts its note",
         {{note("a", 10), note("b", 20)}, {row("a", 25)}},
         {"a+", "b"}},
        {"the later of two rows counts",
         {{note("a", 10), note("b", 20)}, {row("a", 30), row("a", 5)}},
         {"a+", "b"}},
        {"a blocked row makes the note failed and its rows count for nothing",
         {{note("a", 10), note("b", 20)}, {row("a", 30), row("a", 31, PendingState::blocked)}},
         {"b", "a!"}},
        {"a row being sent is posting too", {{note("a", 10)}, {row("a", 1, PendingState::sending)}}, {"a+"}},
        {"a row of a note not listed makes no card", {{note("a", 10)}, {row("x", 99)}}, {"a"}},
        {"equal moments keep the notes' order",
         {{note("a", 10, 1), note("b", 10, 1), note("c", 10, 1)}, {}},
         {"a", "b", "c"}},
        {"one id twice is two cards",
         {{note("a", 10), note("b", 20), note("a", 10)}, {row("a", 30)}},
         {"a+", "a+", "b"}},
    };
    for (const auto& each : cases) {
        EXPECT_EQ(each.sources.order(), each.order) << each.name;
    }
}

TEST(NoteCards, ACardCarriesItsNotesEntriesAndEarlierPicturesOnlyOfItsCurrentRevision) {
    Cards sources{{note("a", 10), note("b", 20)}, {}};
    sources.pictures = {{"a", "/p/a.png"}};
    sources.inProgress = {{"b", InProgress{"/p/d.png"}}};
    sources.contributors = {{"a", {"Ann", "Ben"}}};
    sources.earlier = {{"a", {"r-10", {{"r-9", "/p/9.png"}}}}, {"b", {"r-19", {{"r-18", "/p/18.png"}}}}};
    const auto cards = sources.assemble(3);
    ASSERT_EQ(cards.size(), 2u);
    const NoteCard& b = cards[0];
    const NoteCard& a = cards[1];
    EXPECT_EQ(a.picture, std::filesystem::path("/p/a.png"));
    EXPECT_EQ(a.contributors, (std::vector<std::string>{"Ann", "Ben"}));
    EXPECT_EQ(a.earlier, (std::vector<EarlierPicture>{{"r-9", "/p/9.png"}}));
    EXPECT_FALSE(a.inProgress);
    EXPECT_EQ(b.inProgress, InProgress{"/p/d.png"});
    EXPECT_FALSE(b.picture);
    EXPECT_TRUE(b.contributors.empty());
    EXPECT_TRUE(b.earlier.empty()) << "loaded while the note was at another revision";
    EXPECT_EQ(a.imageGeneration, 3);
    EXPECT_EQ(b.imageGeneration, 3);
}

} // namespace
} // namespace orvi
