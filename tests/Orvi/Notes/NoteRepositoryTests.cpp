#include "NotesTesting.h"

#include "OrviCore/Codecs/ImageDecoder.h"
#include "OrviCore/Codecs/MediaPolicy.h"
#include "OrviCore/Fill/FillPainting.h"
#include "OrviCore/Media/RevisionImages.h"

#include <fstream>

using namespace orvi;
using namespace orvi::testing;

namespace {

std::span<const uint8_t> bytesOf(const std::string& text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// A WebP or PNG picture written out as PNG beside the test, for a person to look at.
void keepAsPNG(const std::string& bytes, const std::string& name) {
    const auto header = ImageDecoder::header(bytesOf(bytes));
    ASSERT_TRUE(header);
    const auto image = ImageDecoder::decode(bytesOf(bytes), header->width, header->height);
    ASSERT_TRUE(image);
    const auto png = FillRaster::png(*image);
    ASSERT_TRUE(png);
    std::filesystem::create_directories(ORVI_TEST_OUTPUT_DIR);
    std::ofstream(std::filesystem::path(ORVI_TEST_OUTPUT_DIR) / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size()));
}

int64_t hits(TestDevServer& server, const std::string& ruleId) {
    const auto rule = api::decode<devserver::FaultRuleDTO>(server.control("GET", "faults/" + ruleId).body);
    return rule ? static_cast<int64_t>(rule->hits.size()) : -1;
}

} // namespace

TEST_F(NotesTest, APublishedRevisionReadsBackAsTheDrawingThatWasSent) {
    const auto note = newNote(0xFFFFF4D6);
    const std::vector<Mark> marks{stroke("s1"), pictureSticker("p1", solidPNG(64, 48)), stroke("s2", 0.6f)};
    auto published = await(notes->publishRevision({note.noteId, 0, marks, std::nullopt, std::nullopt, {}}));
    ASSERT_TRUE(published) << "publish failed";
    EXPECT_EQ(published->sequence, 1);
    EXPECT_EQ(serverRevisions(note.noteId), 1u);

    // Written through: the note, the revision, the parts, the sticker copy; the preview is gone.
    const auto cachedNote = await(storage->cachedNote(note.noteId));
    ASSERT_TRUE(cachedNote && *cachedNote);
    EXPECT_EQ((*cachedNote)->currentRevisionId, published->revisionId);
    EXPECT_EQ(await(storage->cachedRevisions(note.noteId))->size(), 1u);
    for (const auto* part : {"delta", "overlay", "composite", "sticker-0"}) {
        EXPECT_TRUE(notes->cache().verifiedFile(NoteRepository::partName(published->revisionId, part)))
            << part;
    }
    EXPECT_FALSE(notes->cache().verifiedFile(NoteRepository::notePreviewName(note.noteId)));
    EXPECT_TRUE(files.exists(published->revisionId + "-sticker-0.png", FileStore::Area::stickers));

    // Read back from the server with the local picture gone, so that it comes down again.
    ASSERT_TRUE(files.remove(published->revisionId + "-sticker-0.png", FileStore::Area::stickers));
    notes->cache().remove(NoteRepository::partName(published->revisionId, "sticker-0"));
    notes->cache().remove(NoteRepository::partName(published->revisionId, "delta"));
    const auto content = await(notes->content(note.noteId, std::nullopt));
    ASSERT_TRUE(content);
    ASSERT_EQ(content->drawing.marks.size(), 3u);
    EXPECT_EQ(content->drawing.marks[0], marks[0]);
    EXPECT_EQ(content->drawing.marks[2], marks[2]);
    EXPECT_EQ(content->drawing.marks[1].image()->imageID, published->revisionId + "-sticker-0");
    EXPECT_EQ(content->drawing.background, CanvasBackground::colour(0xFFFFF4D6));
    // It went up as WebP, smaller than its PNG, and came down as PNG again.
    const auto local = files.read(published->revisionId + "-sticker-0.png", FileStore::Area::stickers);
    ASSERT_TRUE(local);
    EXPECT_EQ(MediaPolicy::kind(bytesOf(*local)), MediaPolicy::Kind::png);
    EXPECT_EQ(MediaPolicy::dimensions(bytesOf(*local)), (MediaPolicy::Dimensions{64, 48}));

    // The same drawing from the local store and cache alone.
    const auto offline = await(notes->localContent(note.noteId, std::nullopt));
    ASSERT_TRUE(offline);
    EXPECT_EQ(offline->drawing, content->drawing);

    // What went up, and what the server's parts give back, for a person to compare.
    const auto uploaded =
        files.read(NoteRepository::partName(published->revisionId, "composite"), FileStore::Area::previews);
    ASSERT_TRUE(uploaded);
    keepAsPNG(*uploaded, "sent-note-uploaded-composite.png");
    auto picture = ImageDecoder::decode(bytesOf(solidPNG(64, 48)), 64, 48);
    ASSERT_TRUE(picture);
    Pictures pictures;
    pictures.emplace(published->revisionId + "-sticker-0",
                     std::make_shared<const PixelSurface>(std::move(*picture)));
    const auto reassembled = RevisionImages::composite(content->drawing.aspectRatio(), nullptr, 0xFFFFF4D6,
                                                       content->drawing.marks, pictures);
    ASSERT_TRUE(reassembled);
    keepAsPNG(std::string(reassembled->begin(), reassembled->end()), "sent-note-server-reassembly.png");
}

TEST_F(NotesTest, ABatchTheNoteCannotTakeIsRefusedBeforeAnythingGoesUp) {
    const auto note = newNote();
    const auto authorise = addFault(R"({"method":"POST","path":"/api/v1/notes/*/revisions/uploads",)"
                                    R"("action":"DELAY","delayMilliseconds":0,"count":100})");
    struct Case {
        const char* name;
        int64_t base;
        std::vector<Mark> marks;
        DomainError expected;
    };
    std::vector<Mark> tooMany;
    for (int i = 0; i < 33; ++i) {
        tooMany.push_back(pictureSticker("many" + std::to_string(i), solidPNG(4, 4)));
    }
    const auto missing = Mark::image(*Sticker::make("gone", alice.userId, alice.deviceId, "no-such-picture",
                                                    {0.5f, 0.5f, {}, {}}, 0.4f, 0, 1, {}, {}, {}));
    // A PNG header naming a side beyond 8192 pixels: refused unread.
    auto bomb = solidPNG(1, 1);
    bomb[16] = 0;
    bomb[17] = 0;
    bomb[18] = 0x40;
    bomb[19] = 0;
    const std::vector<Case> cases{
        {"behind", 1, {stroke("a")}, DomainError::service(409, "STALE_BASE")},
        {"33 pictures", 0, tooMany, DomainError::service(413, "TOO_MANY_STICKERS")},
        {"missing picture", 0, {missing}, DomainError::storage()},
        {"picture bomb", 0, {pictureSticker("bomb", bomb)}, DomainError::storage()},
    };
    for (const auto& each : cases) {
        auto published = await(notes->publishRevision({note.noteId, each.base, each.marks, {}, {}, {}}));
        ASSERT_FALSE(published) << each.name;
        EXPECT_EQ(domainError(published.error().failure), each.expected) << each.name;
    }
    auto upper = note.noteId;
    std::ranges::transform(upper, upper.begin(), [](unsigned char c) { return std::toupper(c); });
    auto malformed = await(notes->publishRevision({upper, 0, {stroke("b")}, {}, {}, {}}));
    EXPECT_EQ(domainError(malformed.error().failure), DomainError::malformed());
    EXPECT_EQ(hits(server, authorise), 0);
    EXPECT_EQ(serverRevisions(note.noteId), 0u);

    // 32 pictures pass.
    tooMany.pop_back();
    EXPECT_TRUE(await(notes->publishRevision({note.noteId, 0, tooMany, {}, {}, {}})));
}

TEST_F(NotesTest, AnExpiredUploadAddressIsReportedSoThatTheSendStartsAgain) {
    const auto note = newNote();
    addFault(R"({"method":"PUT","path":"/objects/**","action":"STATUS","status":403,"code":"EXPIRED"})");
    auto published = await(notes->publishRevision({note.noteId, 0, {stroke("a")}, {}, {}, {}}));
    ASSERT_FALSE(published);
    EXPECT_TRUE(published.error().uploadRefused);
    EXPECT_EQ(domainError(published.error().failure), DomainError::service(403));
    EXPECT_EQ(serverRevisions(note.noteId), 0u);
    // Staged parts never outlive their upload.
    EXPECT_TRUE(std::filesystem::is_empty(files.disposableRoot() / "uploads"));
}

TEST_F(NotesTest, TheRevisionFormatIsAskedOnceADayAndAgainOnceForgotten) {
    const auto asked = addFault(R"({"method":"GET","path":"/api/v1/conversations/*/revision-compatibility",)"
                                R"("action":"DELAY","delayMilliseconds":0,"count":100})");
    const auto version = await(notes->minimumRevisionFormat(conversationId, false));
    ASSERT_TRUE(version);
    EXPECT_GE(*version, 1);
    EXPECT_EQ(await(notes->minimumRevisionFormat(conversationId, false)).value_or(0), *version);
    EXPECT_EQ(hits(server, asked), 1);
    EXPECT_TRUE(await(notes->minimumRevisionFormat(conversationId, true)));
    notes->forgetRevisionFormat(conversationId);
    EXPECT_TRUE(await(notes->minimumRevisionFormat(conversationId, false)));
    EXPECT_EQ(hits(server, asked), 3);
    EXPECT_EQ(domainError(await(notes->minimumRevisionFormat("not-an-id", false)).error()),
              DomainError::malformed());
}

TEST_F(NotesTest, TwoReadersOfOneCompositeShareOneDownloadAndABadPartIsRefused) {
    const auto note = newNote();
    auto published = await(notes->publishRevision({note.noteId, 0, {stroke("a")}, {}, {}, {}}));
    ASSERT_TRUE(published);
    const auto name = NoteRepository::partName(published->revisionId, "composite");
    notes->cache().remove(name);
    const auto grants = addFault(R"({"method":"GET","path":"/api/v1/notes/*/revisions/*/download",)"
                                 R"("action":"DELAY","delayMilliseconds":0,"count":100})");
    auto first = notes->partFile(note.noteId, published->revisionId, NoteRepository::Part::composite);
    auto second = notes->partFile(note.noteId, published->revisionId, NoteRepository::Part::composite);
    const auto one = await(std::move(first));
    const auto two = await(std::move(second));
    ASSERT_TRUE(one && two);
    EXPECT_EQ(*one, *two);
    EXPECT_EQ(hits(server, grants), 1);

    const auto file = root() / "part";
    struct Case {
        std::string bytes;
        const char* word;
        bool accepted;
    };
    const std::vector<Case> cases{{"", "delta", false},
                                  {std::string(2097152, 'd'), "delta", true},
                                  {std::string(2097153, 'd'), "delta", false},
                                  {solidPNG(4, 4), "overlay", false},
                                  {*files.read(name, FileStore::Area::previews), "composite", true},
                                  {std::string(2097153, 's'), "sticker-0", false}};
    for (const auto& each : cases) {
        std::ofstream(file, std::ios::binary | std::ios::trunc) << each.bytes;
        EXPECT_EQ(NoteRepository::checkPartFile(file, each.word).has_value(), each.accepted)
            << each.word << " " << each.bytes.size();
    }
}
