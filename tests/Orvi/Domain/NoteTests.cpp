#include "Orvi/Domain/Note.h"

#include <gtest/gtest.h>

using namespace orvi;

namespace {

Revision revision(int64_t sequence, int64_t baseSequence, EntityID<NoteKind> noteId = "n") {
    return {.revisionId = EntityID<RevisionKind>("r" + std::to_string(sequence)),
            .noteId = std::move(noteId),
            .sequence = sequence,
            .baseSequence = baseSequence};
}

Note noteAt(int64_t sequence, std::optional<std::string> current) {
    return {.noteId = "n", .currentRevisionId = std::move(current), .currentSequence = sequence};
}

} // namespace

TEST(Note, EmptyChains) {
    EXPECT_TRUE(noteAt(0, std::nullopt).isCompleteChain({}));
    EXPECT_FALSE(noteAt(0, "r1").isCompleteChain({}));
    EXPECT_FALSE(noteAt(1, "r1").isCompleteChain({}));
}

TEST(Note, ChainsInAnyOrder) {
    const auto note = noteAt(3, "r3");
    EXPECT_TRUE(note.isCompleteChain({revision(3, 2), revision(1, 0), revision(2, 1)}));
    EXPECT_FALSE(note.isCompleteChain({revision(3, 2), revision(1, 0), revision(2, 0)}));
    EXPECT_FALSE(noteAt(3, "r2").isCompleteChain({revision(3, 2), revision(1, 0), revision(2, 1)}));
    EXPECT_FALSE(noteAt(3, std::nullopt).isCompleteChain({revision(3, 2), revision(1, 0), revision(2, 1)}));
    EXPECT_FALSE(note.isCompleteChain({revision(3, 2), revision(1, 0), revision(2, 1, "other")}));
    EXPECT_FALSE(note.isCompleteChain({revision(1, 0), revision(2, 1)}));
}

TEST(Note, RepeatedSequencesNeverFormAChain) {
    EXPECT_FALSE(noteAt(2, "r1").isCompleteChain({revision(1, 0), revision(1, 0)}));
    EXPECT_FALSE(noteAt(2, "r2").isCompleteChain({revision(2, 1), revision(2, 1)}));
}
