#include "Orvi/NewNote/NewNoteChooser.h"

#include "Orvi/NewNote/PaperStyleCircle.h"
#include "Orvi/Store/FileStore.h"
#include "Orvi/Tools/ColourBook.h"
#include "Orvi/Tools/DrawingPacks.h"
#include "Orvi/Tools/PaperStyleGrid.h"
#include "OrviPlatform/Resources/Localization.h"
#include "OrviPlatform/UI/Accessibility.h"
#include "tests/Orvi/Tools/ToolsTesting.h"

#include <QAbstractButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace orvi;
using namespace orvi::testing;

namespace {

class ChooserViewTest : public ::testing::Test {
  protected:
    NewNoteChooser* make(bool photos) {
        NewNoteChooserModel::Actions actions{
            .start = [this](uint32_t paper,
                            std::optional<std::string> style) { starts.emplace_back(paper, style); },
            .dismiss = [this] { ++dismissals; }};
        if (photos) {
            actions.takePhoto = [this] { ++cameras; };
            actions.choosePhoto = [this] { ++libraries; };
        }
        chooser = new NewNoteChooser(book, packs, std::move(actions));
        window = std::make_unique<Window>(chooser, 390, 844);
        chooser->resize(390, 844);
        settle();
        return chooser;
    }
    template <class T = QAbstractButton> T* find(const QString& id) const {
        auto* found = chooser->findChild<T*>(id);
        EXPECT_NE(found, nullptr) << id.toStdString();
        return found;
    }
    void tap(const QString& id) const {
        QTest::mouseClick(find(id), Qt::LeftButton, {}, find(id)->rect().center());
    }

    QTemporaryDir folder;
    FileStore files{std::filesystem::path(folder.path().toStdString()) / "data",
                    std::filesystem::path(folder.path().toStdString()) / "cache"};
    std::shared_ptr<DrawingPacks> packs = DrawingPacks::make(
        DrawingCatalog::builtIn(), std::nullopt, files, [] { return std::string("en"); },
        [] { return int64_t(0); });
    ColourBook book{std::nullopt};
    NewNoteChooser* chooser = nullptr;
    std::unique_ptr<Window> window;
    std::vector<std::pair<uint32_t, std::optional<std::string>>> starts;
    int dismissals = 0;
    int cameras = 0;
    int libraries = 0;
};

} // namespace

TEST_F(ChooserViewTest, FirstShownTheDarkPaperIsSelectedAndTheBlankRowStartsOnIt) {
    make(true);
    EXPECT_TRUE(accessibility::isSelected(find("new-note.paper.paper_dark")));
    EXPECT_FALSE(accessibility::isSelected(find("new-note.paper.paper_white")));
    EXPECT_FALSE(accessibility::isSelected(find("new-note.paper.custom")));
    tap("new-note.blank");
    tap("new-note.blank");
    EXPECT_EQ(starts, (decltype(starts){{0xFF1B1B1F, std::nullopt}, {0xFF1B1B1F, std::nullopt}}));

    tap("new-note.paper.paper_yellow");
    EXPECT_TRUE(accessibility::isSelected(find("new-note.paper.paper_yellow")));
    EXPECT_FALSE(accessibility::isSelected(find("new-note.paper.paper_dark")));
    EXPECT_EQ(find<PaperStyleCircle>("new-note.paper-style")->paper(), 0xFFFFF4C2u);
    // A colour no preset has selects the custom swatch alone.
    chooser->model().confirmColour(0xFF336699);
    settle();
    EXPECT_TRUE(accessibility::isSelected(find("new-note.paper.custom")));
    EXPECT_FALSE(accessibility::isSelected(find("new-note.paper.paper_yellow")));
}

TEST_F(ChooserViewTest, PhotoRowsShowOnlyWhenOfferedAndRestWhileAPhotoOpens) {
    make(false);
    EXPECT_EQ(chooser->findChild<QAbstractButton*>("new-note.camera"), nullptr);
    EXPECT_EQ(chooser->findChild<QAbstractButton*>("new-note.gallery"), nullptr);
    window.reset();

    make(true);
    tap("new-note.camera");
    tap("new-note.gallery");
    EXPECT_EQ(cameras, 1);
    EXPECT_EQ(libraries, 1);
    chooser->model().setImporting(true);
    chooser->model().setError("camera_use_failed");
    settle();
    EXPECT_FALSE(find("new-note.camera")->isEnabled());
    EXPECT_FALSE(find("new-note.gallery")->isEnabled());
    EXPECT_TRUE(find("new-note.blank")->isEnabled());
    EXPECT_EQ(accessibility::value(find("new-note.gallery")), localized("camera_use_failed"));
    EXPECT_EQ(find("new-note.gallery")->text(), localized("new_note_opening_photo"));
    EXPECT_EQ(accessibility::value(find("new-note.camera")), localized("new_note_take_photo_helper"));
    tap("new-note.gallery");
    EXPECT_EQ(libraries, 1);
}

TEST_F(ChooserViewTest, TheStyleGridTakesTheOptionsPlaceUntilATileOrBack) {
    make(true);
    tap("new-note.paper-style");
    auto* grid = chooser->findChild<PaperStyleGrid*>();
    ASSERT_NE(grid, nullptr);
    EXPECT_FALSE(find("new-note.blank")->isVisible());
    ASSERT_FALSE(packs->catalog().papers.empty());
    const PaperPreset* styled = nullptr;
    for (const auto& paper : packs->catalog().papers) {
        if (paper.kind != "plain") {
            styled = &paper;
            break;
        }
    }
    ASSERT_NE(styled, nullptr);
    tap("new-note.paper-style." + QString::fromStdString(styled->id));
    settle();
    EXPECT_EQ(chooser->findChild<PaperStyleGrid*>(), nullptr);
    EXPECT_TRUE(find("new-note.blank")->isVisible());
    tap("new-note.blank");
    EXPECT_EQ(starts.back().second, styled->id);
}

TEST_F(ChooserViewTest, TheCloseButtonAndTheScrimDismissButThePanelDoesNot) {
    make(true);
    tap("new-note.close");
    QTest::mouseClick(chooser, Qt::LeftButton, {}, QPoint(195, 40));
    auto* panel = chooser->findChild<QWidget*>("new-note");
    QTest::mouseClick(chooser, Qt::LeftButton, {}, panel->geometry().topLeft() + QPoint(100, 4));
    EXPECT_EQ(dismissals, 2);
}
