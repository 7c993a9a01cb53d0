#include "Orvi/API/Bodies/NoteBodies.h"
#include "tests/Orvi/API/BodyTesting.h"

using namespace orvi;
using namespace orvi::api;
using namespace orvi::api::testing;
using Kind = json::Error::Kind;

namespace {

const std::string noteFields = R"("noteId":"n","conversationId":"c","creatorUserId":"u","currentSequence":2,)"
                               R"("createdAt":1,"updatedAt":3)";

} // namespace

TEST(NoteBodies, CreateRequestsWriteExactBytes) {
    EXPECT_EQ(encode(CreateNoteRequestDTO{.backgroundColor = json::signedColor(0xFFFFFFFF)}),
              R"({"backgroundColor":-1})");
    EXPECT_EQ(encode(CreateNoteRequestDTO{.backgroundColor = json::signedColor(0xFF000000)}),
              R"({"backgroundColor":-16777216})");
    EXPECT_EQ(encode(CreateNoteRequestDTO{.backgroundColor = json::signedColor(0x40FF0000)}),
              R"({"backgroundColor":1090453504})");
    EXPECT_EQ(encode(CreateNoteRequestDTO{}), "{}");
    EXPECT_EQ(encode(CreateNoteRequestDTO{.backgroundMediaId = "m"}), R"({"backgroundMediaId":"m"})");
    EXPECT_EQ(encode(CreateNoteRequestDTO{.backgroundColor = -1, .live = true}),
              R"({"backgroundColor":-1,"live":true})");
}

TEST(NoteBodies, NotesReadWithTheirOptionalsAndDefaults) {
    const auto plain = read<NoteDTO>("{" + noteFields + "}");
    EXPECT_EQ(plain, (NoteDTO{.noteId = "n",
                              .conversationId = "c",
                              .creatorUserId = "u",
                              .currentSequence = 2,
                              .createdAt = 1,
                              .updatedAt = 3}));
    EXPECT_EQ(encode(plain), R"({"conversationId":"c","createdAt":1,"creatorUserId":"u","currentSequence":2,)"
                             R"("noteId":"n","updatedAt":3})");
    EXPECT_EQ(read<NoteDTO>("{" + noteFields + R"(,"backgroundIsPaper":null,"backgroundColor":-1})")
                  .backgroundColor,
              -1);
    const auto full = read<NoteDTO>(
        "{" + noteFields +
        R"(,"live":{"startedByUserId":"u","startedAt":5},"comments":{"count":2,"latest":{"commentId":"k",)"
        R"("sequence":null,"authorUserId":"a","preview":"hi","createdAt":6}}})");
    EXPECT_EQ(full.live, (LiveNoteStateDTO{"u", 5, false}));
    EXPECT_EQ(full.comments, (CommentSummaryDTO{2, {"k", std::nullopt, "a", "hi", 6}}));
    EXPECT_EQ(encode(*full.live), R"({"ended":false,"startedAt":5,"startedByUserId":"u"})");
    EXPECT_TRUE(read<LiveNoteStateDTO>(R"({"startedByUserId":"u","startedAt":5,"ended":true})").ended);
    EXPECT_EQ(read<NoteListDTO>("{}"), NoteListDTO{});
    EXPECT_EQ(read<NoteListDTO>(R"({"notes":[{)" + noteFields + "}]}").notes.size(), 1u);
}

TEST(NoteBodies, NotesRefuseMissingNullAndOutOfRange) {
    expectRefused<NoteDTO>({
        {R"({"noteId":"n","conversationId":"c","creatorUserId":"u","createdAt":1,"updatedAt":3})",
         Kind::missing, "currentSequence"},
        {R"({"noteId":"n","conversationId":"c","creatorUserId":"u","currentSequence":2,"createdAt":1})",
         Kind::missing, "updatedAt"},
        {"{" + noteFields + R"(,"backgroundColor":4294967295})", Kind::outOfRange, "backgroundColor"},
        {"{" + noteFields + R"(,"backgroundColor":-1.5})", Kind::wrongType, "backgroundColor"},
        {"{" + noteFields + R"(,"live":{"startedByUserId":"u","startedAt":5,"ended":null}})", Kind::missing,
         "live.ended"},
        {"{" + noteFields + R"(,"comments":{"count":2}})", Kind::missing, "comments.latest"},
        {"{" + noteFields +
             R"(,"comments":{"count":2,"latest":{"commentId":"k","authorUserId":"a","createdAt":6}}})",
         Kind::missing, "comments.latest.preview"},
    });
    expectRefused<NoteListDTO>({
        {R"({"notes":null})", Kind::missing, "notes"},
        {R"({"notes":{}})", Kind::wrongType, "notes"},
        {R"({"notes":[{)" + noteFields + R"(},{"noteId":"n"}]})", Kind::missing, "notes[1].conversationId"},
    });
}
