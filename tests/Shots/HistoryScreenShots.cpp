// The note history screen in a 390 × 844 window over a fake history: loading, empty, failed, one
// version with the hint, ten versions focused on an older one, the remove error, the GIF ring, a
// replay half played, a pull of 48 points, each dialog and the share sheet; and the single-note
// viewer's phases over a real store and the development backend. The pictures go into the build
// folder (screenshots/) for a person to look at.
#include "Orvi/Canvas/Stores/StoredCanvasPictures.h"
#include "Orvi/Domain/EntityID.h"
#include "Orvi/History/NoteHistoryScreen.h"
#include "Orvi/History/NoteScreen.h"
#include "OrviCore/Codecs/PNGEncoder.h"
#include "OrviPlatform/UI/Overlays.h"
#include "tests/Orvi/History/FakeHistory.h"
#include "tests/Orvi/Notes/NotesTesting.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <fstream>

namespace orvi::testing {
namespace {

void settle() {
    QTest::qWait(400);
}

void shoot(QWidget& shown, const QString& name) {
    settle();
    const QImage shot = shown.grab().toImage();
    ASSERT_FALSE(shot.isNull());
    const QString out = QStringLiteral(ORVI_SCREENSHOTS_DIR);
    QDir().mkpath(out);
    EXPECT_TRUE(shot.save(out + "/history-" + name + ".png"));
}

class HistoryScreenShots : public ::testing::Test {
  protected:
    std::shared_ptr<FakeHistory> history = std::make_shared<FakeHistory>();
    ManualFrameClock clock;
    QTemporaryDir folder;
    std::unique_ptr<QWidget> window;
    NoteHistoryScreen* screen = nullptr;

    // A picture of a version: a pale page with a band that moves down with the version.
    std::filesystem::path picture(int version) {
        const int width = 300;
        const int height = 400;
        std::vector<uint8_t> rgba;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const bool band = std::abs(y - 40 * version) < 30 && x > 40 && x < 260;
                rgba.insert(rgba.end(), {uint8_t(band ? 60 : 250), uint8_t(band ? 120 : 246),
                                         uint8_t(band ? 200 : 236), 255});
            }
        }
        const auto png = PNGEncoder::encode(rgba, width, height);
        const std::filesystem::path file = folder.filePath(QString("v%1.png").arg(version)).toStdString();
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size()));
        return file;
    }
    void open(int versions, std::optional<std::string> initial = std::nullopt) {
        std::vector<Revision> revisions;
        for (int i = 1; i <= versions; ++i) {
            const std::string id = "r" + std::to_string(i);
            revisions.push_back(
                revision(id, i, i % 2 ? "me" : "ann",
                         i >= 3 && i <= 4 ? std::optional<std::string>("room") : std::nullopt));
            history->pictures[id] = picture(i);
            history->people[id] = {{"me", "Me Myself"}, {"ann", "Ann Other"}};
        }
        history->names["ann"] = "Ann Other";
        history->server = revisions;
        window = std::make_unique<QWidget>();
        window->resize(390, 844);
        screen = new NoteHistoryScreen(
            NoteHistoryModel::make("note", history), std::move(initial), {[] {}, [] {}, {}}, nullptr,
            std::make_shared<FolderPhotoLibrary>(folder.filePath("Pictures").toStdString()), clock,
            window.get());
        screen->resize(390, 844);
        window->show();
        settle();
    }
    void shoot(const QString& name) { testing::shoot(*window, name); }
};

TEST_F(HistoryScreenShots, LoadingEmptyAndFailed) {
    history->gated("refresh");
    open(0);
    shoot("loading");
    history->gates["refresh"]->open();
    shoot("empty");
    history = std::make_shared<FakeHistory>();
    open(0);
    history->server = noteFailed(DomainError::offline());
    QCoro::waitFor(screen->model()->load());
    shoot("failed");
}

TEST_F(HistoryScreenShots, OneVersionWithTheHintAndTenFocusedOnAnOlderOne) {
    open(1);
    shoot("one-with-hint");
    open(10, "r7");
    shoot("ten-older-focused");
}

TEST_F(HistoryScreenShots, TheRemoveErrorAndTheGifRing) {
    history->deleted = noteFailed(DomainError::service(500));
    open(3);
    screen->setFocused("r3");
    QCoro::waitFor(screen->model()->removeLatest());
    shoot("remove-error");
    history->gated("gif");
    auto making = screen->model()->makeGif(GifKind::replay, GifDestination::share);
    history->progress(0.6f);
    shoot("gif-ring");
    history->gates["gif"]->open();
    QCoro::waitFor(std::move(making));
    shoot("share-sheet");
}

TEST_F(HistoryScreenShots, AReplayHalfPlayedAndAPullOf48Points) {
    open(3);
    screen->setFocused("r3");
    screen->model()->startReplay("r3");
    settle();
    clock.advance(1);
    clock.advance(2.25);
    shoot("replay-half");
    screen->model()->endReplay();
    screen->pullChanged({0, 48});
    shoot("pull-48");
}

TEST_F(HistoryScreenShots, EachDialog) {
    open(2);
    screen->setFocused("r2");
    settle();
    for (const auto& [name, present] : std::vector<std::pair<QString, std::function<void()>>>{
             {"dialog-remove",
              [&] { QTest::mouseClick(window->findChild<QWidget*>("history.remove"), Qt::LeftButton); }},
             {"dialog-gif-kind", [&] { screen->model()->beginGifExport(); }},
             {"dialog-gif-destination", [&] { screen->model()->chooseGifKind(GifKind::revisions); }},
             {"dialog-gif-saved", [&] { screen->model()->setGifSave(GifSaveOutcome::saved); }},
             {"dialog-gif-failed", [&] { screen->model()->setGifFailed(GifKind::replay); }}}) {
        for (auto* alert : window->findChildren<Alert*>()) {
            delete alert;
        }
        present();
        shoot(name);
    }
}

// The viewer over Alice's note of twelve strokes: loading while the server holds its answer, then
// shown; offline once the note is neither stored nor reachable; failed without notes to read.
class ViewerShots : public NotesTest {
  protected:
    // Shoots the phase the load ends in; with a held rule, first the spinner until it is released.
    void view(NoteRepository* notes, const QString& name, std::optional<std::string> held = std::nullopt) {
        NoteScreen screen(noteId, notes, std::make_shared<StoredCanvasPictures>(files));
        screen.resize(390, 844);
        screen.show();
        if (held) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return hits(*held) > 0; }, 10000));
            shoot(screen, "viewer-loading");
            EXPECT_EQ(server.control("POST", "faults/" + *held + "/release").status, 204);
        }
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return !std::holds_alternative<NoteScreen::Loading>(screen.phase()); }, 10000));
        shoot(screen, name);
    }
    EntityID<NoteKind> noteId;
};

TEST_F(ViewerShots, TheViewersPhases) {
    const auto note = newNote(0xFFE0E0FF);
    noteId = note.noteId;
    std::vector<Mark> twelve;
    for (int i = 0; i < 12; ++i) {
        twelve.push_back(stroke("s" + std::to_string(i), 0.05f * static_cast<float>(i)));
    }
    ASSERT_TRUE(await(publisher->publishRevision({note.noteId, 0, twelve, {}, {}, {}})));

    view(notes.get(), "viewer-shown", server.addFault(R"({"path":"/**","action":"HOLD"})"));
    clearFaults();
    await(notes->forgetNote(note.noteId, false));
    server.addFault(R"({"path":"/**","action":"DROP","count":1000})");
    view(notes.get(), "viewer-offline");
    view(nullptr, "viewer-failed");
}

} // namespace
} // namespace orvi::testing
