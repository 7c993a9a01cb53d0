#include "TestFolders.h"
#include "tests/Orvi/NewNote/StickerLibrary/StickerLibraryTesting.h"

#include "Orvi/DesignSystem/CanonicalFonts.h"
#include "Orvi/NewNote/StickerStudio/StickerLibrarySheet.h"
#include "OrviPlatform/Resources/ResourceBundle.h"

#include <QDir>

// Pictures of the sticker library sheet empty and full, written to the build folder (gallery/) for
// people to look at.
using namespace orvi;
using namespace orvi::testing;

namespace {

class StickerStudioGallery : public StickerLibraryTest {
  protected:
    static void SetUpTestSuite() {
        StickerLibraryTest::SetUpTestSuite();
        CanonicalFonts::registerFonts(ResourceBundle::main());
    }
    void TearDown() override {
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        StickerLibraryTest::TearDown();
    }
    void picture(const QString& name) {
        QWidget window;
        window.resize(390, 600);
        auto* sheet =
            new StickerLibrarySheet(&library, {.create = [] {}, .use = [](std::vector<uint8_t>) {}}, &window);
        sheet->resize(390, 600);
        window.show();
        EXPECT_TRUE(QTest::qWaitFor([&] { return sheet->model().rows() && !library.isSyncing(); }, 10000));
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                const auto tiles = sheet->findChildren<StickerTile*>();
                return std::ranges::all_of(tiles, [](StickerTile* tile) { return tile->loaded(); });
            },
            10000));
        QDir folder(ORVI_TEST_OUTPUT_DIR);
        folder.mkpath("gallery");
        EXPECT_TRUE(sheet->grab().toImage().save(folder.filePath("gallery/" + name + ".png")));
    }
};

} // namespace

TEST_F(StickerStudioGallery, TheSheetEmptyAndFull) {
    picture("sticker-library-empty");
    const std::array<uint32_t, 5> colours{0xFFE5645A, 0xC0A6D96A, 0xFF5A8DE5, 0x80F2E3C6, 0xFFE8A0BF};
    for (size_t index = 0; index < colours.size(); ++index) {
        added(int64_t(1000 + index), solidPNG(60 + int(index) * 10, 60, colours[index]));
    }
    picture("sticker-library-full");
}
