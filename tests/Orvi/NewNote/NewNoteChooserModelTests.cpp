#include "Orvi/NewNote/NewNoteChooserModel.h"
#include "Orvi/Tools/ColourBook.h"

#include <gtest/gtest.h>

using namespace orvi;

namespace {

class NewNoteChooserTest : public ::testing::Test {
  protected:
    NewNoteChooserModel::Actions actions(bool photos) {
        NewNoteChooserModel::Actions actions{
            .start = [this](uint32_t paper, std::optional<std::string> style) { starts.emplace_back(paper, style); },
            .dismiss = [this] { ++dismissals; }};
        if (photos) {
            actions.takePhoto = [this] { ++cameras; };
            actions.choosePhoto = [this] { ++libraries; };
        }
        return actions;
    }

    ColourBook book{std::nullopt};
    std::vector<std::pair<uint32_t, std::optional<std::string>>> starts;
    int dismissals = 0;
    int cameras = 0;
    int libraries = 0;
};

} // namespace

TEST_F(NewNoteChooserTest, ItStartsOnDarkPlainPaperAndEachBlankTapStartsAgain) {
    NewNoteChooserModel chooser(book, actions(true));
    EXPECT_EQ(chooser.paper(), 0xFF1B1B1Fu);
    EXPECT_EQ(chooser.customColour(), std::nullopt);
    chooser.startBlank();
    chooser.chooseStyle("grid");
    chooser.startBlank();
    EXPECT_EQ(starts, (decltype(starts){{0xFF1B1B1F, std::nullopt}, {0xFF1B1B1F, "grid"}}));
    EXPECT_EQ(NewNoteChooserModel::swatchIdentifier(0xFFFFF4C2), "new-note.paper.paper_yellow");
    chooser.dismiss();
    EXPECT_EQ(dismissals, 1);
}

TEST_F(NewNoteChooserTest, TheCustomSwatchShowsOnlyAColourNoPresetHas) {
    NewNoteChooserModel chooser(book, actions(true));
    struct Case {
        uint32_t confirmed;
        std::optional<uint32_t> custom;
    };
    for (const auto& [confirmed, custom] : {Case{0xFFFFFFFF, std::nullopt}, Case{0xFF336699, 0xFF336699}}) {
        chooser.openColourPicker();
        chooser.confirmColour(confirmed);
        EXPECT_FALSE(chooser.picking());
        EXPECT_EQ(chooser.paper(), confirmed);
        EXPECT_EQ(chooser.customColour(), custom);
        EXPECT_EQ(book.recent().front(), confirmed);
    }
    // Dragging the sheet away keeps the last previewed colour and adds no recent one.
    chooser.openColourPicker();
    chooser.previewColour(0xFF112233);
    chooser.closeColourPicker();
    EXPECT_EQ(chooser.paper(), 0xFF112233u);
    EXPECT_EQ(book.recent().front(), 0xFF336699u);
}

TEST_F(NewNoteChooserTest, TheStyleGridReturnsWithATileOrBackKeepingTheStyle) {
    NewNoteChooserModel chooser(book, actions(true));
    chooser.openStyleGrid();
    EXPECT_TRUE(chooser.pickingStyle());
    chooser.chooseStyle("dots");
    EXPECT_FALSE(chooser.pickingStyle());
    chooser.openStyleGrid();
    chooser.closeStyleGrid();
    EXPECT_EQ(chooser.style(), "dots");
    chooser.openStyleGrid();
    chooser.chooseStyle(std::nullopt); // the plain tile
    EXPECT_EQ(chooser.style(), std::nullopt);
}

TEST_F(NewNoteChooserTest, PhotoRowsFollowTheImportAndAreMissingWithoutPhotoActions) {
    NewNoteChooserModel chooser(book, actions(true));
    EXPECT_TRUE(chooser.offersCamera() && chooser.offersLibrary());
    EXPECT_EQ(chooser.libraryTitleKey(), "new_note_choose_photo");
    EXPECT_EQ(chooser.libraryHelperKey(), "new_note_choose_photo_helper");

    chooser.setImporting(true);
    chooser.setError("camera_use_failed");
    chooser.takePhoto();
    chooser.choosePhoto();
    EXPECT_EQ(cameras + libraries, 0);
    EXPECT_FALSE(chooser.photoRowsEnabled());
    EXPECT_EQ(chooser.libraryTitleKey(), "new_note_opening_photo");
    EXPECT_EQ(chooser.libraryHelperKey(), "camera_use_failed");
    chooser.startBlank(); // blank paper stays open
    EXPECT_EQ(starts.size(), 1u);

    chooser.setImporting(false);
    EXPECT_EQ(chooser.libraryHelperKey(), "camera_use_failed"); // only the presenter clears it
    chooser.takePhoto();
    chooser.choosePhoto();
    EXPECT_EQ(cameras, 1);
    EXPECT_EQ(libraries, 1);

    NewNoteChooserModel paperOnly(book, actions(false));
    EXPECT_FALSE(paperOnly.offersCamera() || paperOnly.offersLibrary());
    paperOnly.takePhoto();
    EXPECT_EQ(cameras, 1);
}
