#include "tests/Orvi/Canvas/Model/CanvasTesting.h"

#include "OrviCore/Drawing/Stroke.h"

using namespace orvi;
using namespace orvi::testing;

namespace {

DrawingDraft draftOn(uint32_t paper) {
    return DrawingDraft(CanvasBackground::colour(paper), {}, {}, {}, std::nullopt, std::nullopt, {}, {});
}

TEST_F(CanvasStoreTest, ASecondSaveReplacesTheRowOfItsKey) {
    ASSERT_TRUE(QCoro::waitFor(stored->save(draftOn(0xFF000001), "draft:c1")));
    ASSERT_TRUE(QCoro::waitFor(stored->save(draftOn(0xFF000002), "draft:c1")));
    auto row = QCoro::waitFor(storage->draft("draft:c1"));
    ASSERT_TRUE(row && *row);
    EXPECT_EQ((*row)->updatedAt, 1002);
    EXPECT_EQ(DraftEnvelope::decode((*row)->payload), draftOn(0xFF000002));
}

TEST_F(CanvasStoreTest, SavedDraftsAreThoseOfTheListedKeysThatDecode) {
    const std::vector<std::string> keys{"draft:c1", "say \"hi\"", "back\\slash", "",
                                        "\xC3\xA9\xE6\x97\xA5\xF0\x9F\x98\x80"};
    for (size_t index = 0; index < keys.size(); ++index) {
        ASSERT_TRUE(QCoro::waitFor(stored->save(draftOn(0xFF000000 + uint32_t(index)), keys[index])));
    }
    ASSERT_TRUE(QCoro::waitFor(stored->save(draftOn(0xFFFFFFFF), "not listed")));
    ASSERT_TRUE(QCoro::waitFor(storage->saveDraft(DraftRecord{"garbage", "{not a draft", 1})));

    auto listed = keys;
    listed.insert(listed.end(), {"missing", "garbage", "draft:c1", "\xC3"});
    const auto found = QCoro::waitFor(stored->savedDrafts(listed));
    ASSERT_TRUE(found) << found.error().text();
    ASSERT_EQ(found->size(), keys.size());
    for (size_t index = 0; index < keys.size(); ++index) {
        EXPECT_EQ(found->at(keys[index]), draftOn(0xFF000000 + uint32_t(index))) << keys[index];
    }

    const auto none = QCoro::waitFor(stored->savedDrafts({}));
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->empty());
}

TEST_F(CanvasStoreTest, RemovingTakesTheRowThenTheCompositeAndNeedsNoComposite) {
    ASSERT_TRUE(QCoro::waitFor(stored->save(draftOn(0xFF000001), "peer:u1")));
    EXPECT_TRUE(QCoro::waitFor(stored->remove("peer:u1")));
    EXPECT_FALSE(savedDraft("peer:u1"));

    ASSERT_TRUE(QCoro::waitFor(stored->save(draftOn(0xFF000001), "peer:u1")));
    ASSERT_TRUE(QCoro::waitFor(stored->saveComposite("png bytes", "peer:u1")));
    auto url = stored->compositeURL("peer:u1");
    ASSERT_TRUE(url);
    EXPECT_EQ(url->filename(), "draft-peer_u1-composite.png");
    EXPECT_TRUE(QCoro::waitFor(stored->remove("peer:u1")));
    EXPECT_FALSE(stored->compositeURL("peer:u1"));
    EXPECT_FALSE(std::filesystem::exists(*url));
}

TEST(StoredCanvasDrafts, CompositeNamesKeepLettersDigitsAndDashesOnly) {
    struct Case {
        std::string key;
        std::string name;
    };
    for (const auto& [key, name] : std::vector<Case>{
             {"draft:C0-9", "draft-draft_C0-9-composite.png"},
             {"scratch", "draft-scratch-composite.png"},
             {"a b", "draft-a_b-composite.png"},
             {"\xC3\xA9\xE6\x97\xA5\xF0\x9F\x98\x80", "draft-___-composite.png"}, // é, 日, 😀: one each
             {"", "draft--composite.png"},
         }) {
        EXPECT_EQ(StoredCanvasDrafts::compositeName(key), name) << key;
    }
}

TEST_F(CanvasStoreTest, ACompositeNameTheAreaRefusesFailsAndHasNoURL) {
    auto key = std::string(400, 'k');
    auto written = QCoro::waitFor(stored->saveComposite("png", key));
    ASSERT_FALSE(written);
    EXPECT_TRUE(std::holds_alternative<StorageError::InvalidName>(written.error().value));
    EXPECT_FALSE(stored->compositeURL(key));
}

} // namespace
