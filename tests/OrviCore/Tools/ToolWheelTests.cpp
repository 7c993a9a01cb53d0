#include "OrviCore/Tools/ToolWheelSelection.h"
#include "OrviCore/Tools/WheelItem.h"

#include <gtest/gtest.h>

#include <unordered_set>

using namespace orvi;
using Ids = std::vector<std::string>;

namespace {

const Ids& defaults() {
    return ToolWheelSelection::defaultIDs();
}

BrushPreset preset(const std::string& id, const std::string& name = "Soft") {
    return BrushPreset{id, 1, name, *BrushRecipe::make(id, 1, "WATERCOLOUR", 1, {})};
}

Ids without(Ids ids, const std::string& id) {
    std::erase(ids, id);
    return ids;
}

} // namespace

TEST(WheelItem, BuiltInItemsAndPreferenceIDs) {
    ASSERT_EQ(WheelItem::all().size(), 18u);
    EXPECT_EQ(WheelItem::all().front(), WheelItem(WheelItem::Brush{DrawingTool::pen}));
    EXPECT_EQ(defaults(), (Ids{"brush:PEN", "brush:PENCIL", "brush:BRUSH", "brush:CALLIGRAPHY",
                               "brush:AIRBRUSH", "brush:CRAYON", "brush:CHALK", "brush:NEON", "brush:RAINBOW",
                               "brush:WATERCOLOUR", "brush:GLITTER", "brush:HIGHLIGHTER", "brush:FILL",
                               "brush:ERASER", "write", "image", "sticker", "shape"}));
    const auto& selection = ToolWheelSelection::defaultSelection();
    EXPECT_EQ(selection.activeCount, 18);
    EXPECT_EQ(selection.activeIDs(), defaults());
    std::unordered_set<WheelItem> distinct(WheelItem::all().begin(), WheelItem::all().end());
    EXPECT_EQ(distinct.size(), 18u);
    EXPECT_NE(WheelItem(WheelItem::Write{}), WheelItem(WheelItem::Image{}));
    EXPECT_TRUE(WheelItem::all().back().available());
}

TEST(ToolWheelSelection, PresetIDs) {
    EXPECT_EQ(ToolWheelSelection::presetID("my.brush"), "preset:my.brush");
    EXPECT_TRUE(ToolWheelSelection::isPreset("preset:x"));
    EXPECT_TRUE(ToolWheelSelection::isPreset("preset:"));
    EXPECT_FALSE(ToolWheelSelection::isPreset("Preset:x"));
    EXPECT_FALSE(ToolWheelSelection::isPreset("brush:PEN"));
}

TEST(ToolWheelSelection, OfferingKeepsExactlyTheCurrentPresets) {
    const ToolWheelSelection selection{{"brush:PEN", "preset:a", "write", "preset:b", "image"}, 3};
    EXPECT_EQ(selection.offering({"preset:a", "preset:b"}), selection);
    // b is deleted, c arrives after the active items.
    EXPECT_EQ(selection.offering({"preset:a", "preset:c", "preset:c"}),
              (ToolWheelSelection{{"brush:PEN", "preset:a", "write", "preset:c", "image"}, 4}));
    // The only active id was a deleted preset.
    const ToolWheelSelection onlyPreset{{"preset:gone", "brush:PEN"}, 1};
    EXPECT_EQ(onlyPreset.offering({}), (ToolWheelSelection{{"brush:PEN"}, 0}));
    EXPECT_EQ(ToolWheelSelection::defaultSelection().offering({"preset:x", "preset:y"}).activeCount, 20);
    EXPECT_EQ((ToolWheelSelection{{"a", "b"}, -2}).activeIDs(), Ids{});
    EXPECT_EQ((ToolWheelSelection{{"a", "b"}, 9}).activeIDs(), (Ids{"a", "b"}));
}

TEST(ToolWheelSelection, Moves) {
    const ToolWheelSelection selection{{"a", "b", "c", "d", "e"}, 3};
    EXPECT_FALSE(selection.moved("z", 0, true));
    EXPECT_FALSE((ToolWheelSelection{{"a", "b"}, 1}).moved("a", 5, false));
    // A hidden item brought to the front of the wheel.
    EXPECT_EQ(selection.moved("e", 0, true), (ToolWheelSelection{{"e", "a", "b", "c", "d"}, 4}));
    // An active item hidden with an index inside the wheel lands first among the hidden.
    EXPECT_EQ(selection.moved("a", 1, false), (ToolWheelSelection{{"b", "c", "a", "d", "e"}, 2}));
    EXPECT_EQ(selection.moved("b", 99, true), (ToolWheelSelection{{"a", "c", "b", "d", "e"}, 3}));
    EXPECT_EQ(selection.moved("c", -4, true), (ToolWheelSelection{{"c", "a", "b", "d", "e"}, 3}));
    EXPECT_EQ(selection.moved("d", 99, false), (ToolWheelSelection{{"a", "b", "c", "e", "d"}, 3}));
    EXPECT_EQ((ToolWheelSelection{{"a", "b"}, 7}).moved("a", 9, false), (ToolWheelSelection{{"b", "a"}, 1}));
}

TEST(ToolWheelSelection, ArrangesStoredLists) {
    const auto& standard = ToolWheelSelection::defaultSelection();
    EXPECT_EQ(ToolWheelSelection::arranged({}, std::nullopt), standard);
    EXPECT_EQ(ToolWheelSelection::arranged({"preset:a", "preset:b"}, 1), standard);
    EXPECT_EQ(ToolWheelSelection::arranged({"brush:MARKER", "old"}, 2), standard);

    EXPECT_EQ(ToolWheelSelection::arranged(defaults(), 5), (ToolWheelSelection{defaults(), 5}));
    const auto noShape = ToolWheelSelection::arranged(without(defaults(), "shape"), 5);
    EXPECT_EQ(noShape.activeCount, 6);
    EXPECT_EQ(noShape.order[5], "shape");
    EXPECT_EQ(noShape.order.size(), 18u);

    for (const int64_t count : {int64_t{0}, int64_t{-3}}) {
        const auto penOnly = ToolWheelSelection::arranged(defaults(), count);
        EXPECT_EQ(penOnly, (ToolWheelSelection{defaults(), 1})) << count;
    }
    const auto reordered = ToolWheelSelection::arranged({"write", "brush:PEN", "image"}, 0);
    EXPECT_EQ(reordered.activeIDs().front(), "brush:PEN");
    EXPECT_EQ(reordered.order[0], "brush:PEN");
    EXPECT_EQ(reordered.activeCount, 16);
    EXPECT_EQ(reordered.order[16], "write");

    // Repeats, the marker and unknown ids are dropped; a large count makes everything active.
    const auto messy = ToolWheelSelection::arranged(
        {"write", "brush:MARKER", "write", "preset:p", "nonsense", "preset:p", "brush:PEN"}, 99);
    EXPECT_EQ(messy.order.size(), 19u);
    EXPECT_EQ(Ids(messy.order.begin(), messy.order.begin() + 3), (Ids{"write", "preset:p", "brush:PEN"}));
    EXPECT_EQ(messy.activeCount, 19);
    // Without a stored count every stored id counts as active.
    EXPECT_EQ(ToolWheelSelection::arranged(defaults(), std::nullopt), standard);
}

TEST(WheelItem, PresetsJoinTheWheel) {
    const std::vector<BrushPreset> presets{preset("soft"), preset("wet"), preset("soft", "Again")};
    const auto candidates = WheelItem::all(presets);
    ASSERT_EQ(candidates.size(), 20u);
    EXPECT_EQ(candidates[18], WheelItem(WheelItem::Preset{presets[0]}));
    EXPECT_EQ(candidates[18].preferenceID(), "preset:soft");
    EXPECT_EQ(WheelItem::presetIDs(presets), (Ids{"preset:soft", "preset:wet"}));
    EXPECT_NE(WheelItem(WheelItem::Preset{presets[0]}), WheelItem(WheelItem::Preset{presets[2]}));

    const auto& standard = ToolWheelSelection::defaultSelection();
    EXPECT_EQ(WheelItem::items(standard, {}), WheelItem::all());
    const auto wheel = WheelItem::items(standard, std::span(presets).first(2));
    ASSERT_EQ(wheel.size(), 20u);
    EXPECT_EQ(wheel[19].preferenceID(), "preset:wet");
}

TEST(WheelItem, ItemsFollowTheArrangement) {
    const std::vector<BrushPreset> presets{preset("soft")};
    const ToolWheelSelection selection{{"shape", "preset:soft", "unknown", "brush:PEN", "write"}, 4};
    EXPECT_EQ(WheelItem::items(selection, presets),
              (std::vector<WheelItem>{WheelItem::Shape{}, WheelItem::Preset{presets[0]},
                                      WheelItem::Brush{DrawingTool::pen}}));
    // The only active item was a preset that has been deleted.
    const ToolWheelSelection deleted{{"preset:gone", "write"}, 1};
    EXPECT_EQ(deleted.offering(WheelItem::presetIDs({})).activeCount, 0);
    EXPECT_EQ(WheelItem::items(deleted, {}), std::vector<WheelItem>{WheelItem::Brush{DrawingTool::pen}});
}
