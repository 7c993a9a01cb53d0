#include "Orvi/Concurrency/Latch.h"
#include "Orvi/Domain/EntityID.h"
#include "Orvi/Widget/WidgetEntryModel.h"
#include "Orvi/Widget/WidgetEntryScreen.h"
#include "Orvi/Widget/WidgetEntryWork.h"
#include "OrviCore/Codecs/PNGEncoder.h"
#include "OrviPlatform/Resources/Localization.h"
#include "OrviPlatform/UI/Accessibility.h"

#include <QAbstractButton>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <fstream>

namespace orvi::testing {
namespace {

namespace fs = std::filesystem;

const std::string conversation = "00000000-0000-4000-8000-000000000001";
const std::string latest = "00000000-0000-4000-8000-000000000002";
const std::string tapped = "00000000-0000-4000-8000-000000000003";

// Answers as set, and counts what the load asked.
class FakeEntryWork : public WidgetEntryWork {
  public:
    QCoro::Task<bool> isInaccessible(EntityID<ConversationKind>) override {
        asked.push_back("inaccessible");
        if (hold) {
            const std::shared_ptr<Latch> held = hold;
            co_await held->wait();
        }
        co_return inaccessible;
    }
    QCoro::Task<LatestNote> latestNote(EntityID<ConversationKind>) override {
        asked.push_back("latest");
        co_return LatestNote(latestAnswer);
    }
    QCoro::Task<std::optional<fs::path>> picture(EntityID<ConversationKind>,
                                                 EntityID<NoteKind> noteId) override {
        asked.push_back("picture " + noteId.rawValue);
        co_return std::optional<fs::path>(pictureAnswer);
    }
    QCoro::Task<bool> isAvailable(EntityID<ConversationKind>, EntityID<NoteKind> noteId) override {
        asked.push_back("available " + noteId.rawValue);
        co_return available;
    }

    bool inaccessible = false;
    LatestNote latestAnswer{EntityID<NoteKind>(latest), true};
    std::optional<fs::path> pictureAnswer;
    bool available = true;
    std::vector<std::string> asked;
    // Holds the load at its first read until opened.
    std::shared_ptr<Latch> hold;
};

struct LoadCase {
    const char* name;
    std::function<void(FakeEntryWork&)> arrange;
    std::optional<std::string> tapped;
    std::vector<std::string> asked;
    std::optional<std::string> noteId;
    bool unavailable, gone, empty, canEdit;
};

TEST(WidgetEntryModel, ChoosesTheNoteAndSaysWhatCanBeOpened) {
    const std::vector<LoadCase> cases{
        {"the latest note",
         [](FakeEntryWork&) {},
         std::nullopt,
         {"inaccessible", "latest", "picture " + latest, "available " + latest},
         latest,
         false,
         false,
         false,
         true},
        {"a tapped note wins and the latest is still asked",
         [](FakeEntryWork&) {},
         tapped,
         {"inaccessible", "latest", "picture " + tapped, "available " + tapped},
         tapped,
         false,
         false,
         false,
         true},
        {"a gone conversation reads nothing more",
         [](FakeEntryWork& w) { w.inaccessible = true; },
         tapped,
         {"inaccessible"},
         std::nullopt,
         false,
         true,
         false,
         false},
        {"a known empty conversation",
         [](FakeEntryWork& w) {
             w.latestAnswer = {std::nullopt, true};
         },
         std::nullopt,
         {"inaccessible", "latest"},
         std::nullopt,
         false,
         false,
         true,
         false},
        {"a failed read is not empty",
         [](FakeEntryWork& w) {
             w.latestAnswer = {std::nullopt, false};
         },
         std::nullopt,
         {"inaccessible", "latest"},
         std::nullopt,
         false,
         false,
         false,
         false},
        {"an unavailable tapped note is not replaced",
         [](FakeEntryWork& w) { w.available = false; },
         tapped,
         {"inaccessible", "latest", "picture " + tapped, "available " + tapped},
         tapped,
         true,
         false,
         false,
         false},
    };
    for (const LoadCase& each : cases) {
        SCOPED_TRACE(each.name);
        auto work = std::make_shared<FakeEntryWork>();
        each.arrange(*work);
        WidgetEntryModel model(EntityID<ConversationKind>(conversation),
                               each.tapped ? std::optional(EntityID<NoteKind>(*each.tapped)) : std::nullopt,
                               work);
        EXPECT_FALSE(model.canEdit());
        int changes = 0;
        QObject::connect(&model, &ObservableObject::changed, [&changes] { ++changes; });
        QCoro::waitFor(model.load());
        EXPECT_FALSE(model.loading());
        EXPECT_EQ(work->asked, each.asked);
        EXPECT_EQ(model.noteId(), each.noteId);
        EXPECT_EQ(model.unavailable(), each.unavailable);
        EXPECT_EQ(model.conversationGone(), each.gone);
        EXPECT_EQ(model.empty(), each.empty);
        EXPECT_EQ(model.canEdit(), each.canEdit);
        EXPECT_GT(changes, 0);
    }
}

class WidgetEntryScreenTest : public ::testing::Test {
  protected:
    WidgetEntryScreen* show(std::optional<std::string> tappedNote = std::nullopt, bool startNew = false) {
        auto model = std::make_unique<WidgetEntryModel>(
            EntityID<ConversationKind>(conversation),
            tappedNote ? std::optional(EntityID<NoteKind>(*tappedNote)) : std::nullopt, work);
        screen = std::make_unique<WidgetEntryScreen>(
            std::move(model), startNew,
            WidgetEntryScreen::Actions{[this](EntityID<NoteKind> note) { edits.push_back(note.rawValue); },
                                       [this] { ++newNotes; }, [this] { ++backs; }});
        screen->resize(390, 844);
        screen->show();
        EXPECT_TRUE(QTest::qWaitFor([this] { return !screen->model().loading() || newNotes > 0; }, 5000));
        QCoreApplication::processEvents();
        return screen.get();
    }
    template <class T = QWidget> T* find(const char* identifier) { return screen->findChild<T*>(identifier); }
    QString message() {
        auto* text = find<QLabel>("widget-entry.unavailable");
        return text && text->isVisibleTo(screen.get()) ? text->text() : QString();
    }
    static double opacity(QWidget* widget) {
        const auto* effect = qobject_cast<QGraphicsOpacityEffect*>(widget->graphicsEffect());
        return effect ? effect->opacity() : 1;
    }
    QWidget* row() { return find("widget-entry.row"); }
    fs::path picture(const char* name, int width, int height) {
        std::vector<uint8_t> rgba(size_t(width) * height * 4, 0xFF);
        const auto png = PNGEncoder::encode(rgba, width, height);
        const fs::path file = fs::path(dir.path().toStdString()) / name;
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(png->data()), png->size());
        return file;
    }

    QTemporaryDir dir;
    std::shared_ptr<FakeEntryWork> work = std::make_shared<FakeEntryWork>();
    std::unique_ptr<WidgetEntryScreen> screen;
    std::vector<std::string> edits;
    int newNotes = 0;
    int backs = 0;
};

TEST_F(WidgetEntryScreenTest, ShowsTheCardByPrecedence) {
    struct Case {
        const char* name;
        std::function<void(FakeEntryWork&)> arrange;
        QString message;
        bool picture, cardEnabled, newEnabled;
    };
    const fs::path drawing = picture("drawing.png", 40, 30);
    const fs::path broken = fs::path(dir.path().toStdString()) / "broken.png";
    std::ofstream(broken) << "not a picture";
    const std::vector<Case> cases{
        {"gone", [](FakeEntryWork& w) { w.inaccessible = true; }, localized("widget_entry_gone"), false,
         false, false},
        {"unavailable",
         [&](FakeEntryWork& w) {
             w.available = false;
             w.pictureAnswer = drawing;
         },
         localized("widget_entry_note_gone"), false, false, true},
        {"no note after a failed read",
         [](FakeEntryWork& w) {
             w.latestAnswer = {std::nullopt, false};
         },
         localized("widget_entry_note_gone"), false, false, true},
        {"the picture", [&](FakeEntryWork& w) { w.pictureAnswer = drawing; }, QString(), true, true, true},
        {"a picture that does not decode", [&](FakeEntryWork& w) { w.pictureAnswer = broken; }, QString(),
         false, true, true},
        {"no picture", [](FakeEntryWork&) {}, QString(), false, true, true},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        work = std::make_shared<FakeEntryWork>();
        each.arrange(*work);
        show();
        EXPECT_EQ(message(), each.message);
        const auto* area =
            find("widget-entry.edit")->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).first();
        EXPECT_EQ(area->accessibleName() == localized("widget_entry_drawing"), each.picture);
        EXPECT_EQ(find("widget-entry.edit")->isEnabled(), each.cardEnabled);
        EXPECT_EQ(opacity(row()), each.cardEnabled ? 1 : 0.45);
        EXPECT_EQ(find("widget-entry.new")->isEnabled(), each.newEnabled);
        EXPECT_EQ(opacity(find("widget-entry.new")), each.newEnabled ? 1 : 0.45);
        EXPECT_EQ(newNotes, 0);
    }
}

TEST_F(WidgetEntryScreenTest, TapsContinueStartOverAndGoBack) {
    show(tapped);
    EXPECT_EQ(screen->objectName(), "route.widget-entry");
    QTest::mouseClick(find<QAbstractButton>("widget-entry.edit"), Qt::LeftButton);
    EXPECT_EQ(edits, std::vector<std::string>{tapped});
    QTest::mouseClick(find<QAbstractButton>("widget-entry.new"), Qt::LeftButton);
    EXPECT_EQ(newNotes, 1);
    QTest::mouseClick(find<QAbstractButton>("widget-entry.back"), Qt::LeftButton);
    EXPECT_EQ(backs, 1);
    EXPECT_EQ(find("widget-entry.back")->accessibleName(), localized("common_back"));

    // A note identifier that is not canonical opens nothing.
    edits.clear();
    show("NOT-A-UUID");
    QTest::mouseClick(find<QAbstractButton>("widget-entry.edit"), Qt::LeftButton);
    EXPECT_TRUE(edits.empty());
}

TEST_F(WidgetEntryScreenTest, ForwardsToANewNoteWhenAskedOrEmpty) {
    show(std::nullopt, true);
    EXPECT_EQ(newNotes, 1);
    EXPECT_TRUE(work->asked.empty());

    newNotes = 0;
    work->latestAnswer = {std::nullopt, true};
    show();
    EXPECT_TRUE(QTest::qWaitFor([this] { return newNotes == 1; }, 5000));
}

// Pictures of each state for people to look at, in the build folder.
TEST_F(WidgetEntryScreenTest, LeavesAPictureOfEachState) {
    const fs::path gallery = ORVI_WIDGET_GALLERY;
    fs::create_directories(gallery);
    const fs::path drawing = picture("drawing.png", 300, 400);
    const std::vector<std::pair<const char*, std::function<void(FakeEntryWork&)>>> states{
        {"loading", [](FakeEntryWork& w) { w.hold = std::make_shared<Latch>(); }},
        {"picture", [&](FakeEntryWork& w) { w.pictureAnswer = drawing; }},
        {"no-picture", [](FakeEntryWork&) {}},
        {"note-gone", [](FakeEntryWork& w) { w.available = false; }},
        {"conversation-gone", [](FakeEntryWork& w) { w.inaccessible = true; }},
    };
    for (const auto& [name, arrange] : states) {
        work = std::make_shared<FakeEntryWork>();
        arrange(*work);
        auto model = std::make_unique<WidgetEntryModel>(EntityID<ConversationKind>(conversation),
                                                        EntityID<NoteKind>(tapped), work);
        screen = std::make_unique<WidgetEntryScreen>(
            std::move(model), false, WidgetEntryScreen::Actions{[](EntityID<NoteKind>) {}, [] {}, [] {}});
        screen->resize(390, 844);
        screen->show();
        if (!work->hold) {
            EXPECT_TRUE(QTest::qWaitFor([this] { return !screen->model().loading(); }, 2000));
        }
        const QImage shown = screen->grab().toImage();
        EXPECT_TRUE(
            shown.save(QString::fromStdString((gallery / (std::string("entry-") + name + ".png")).string())));
        // The line under the picture area in its own colour, and the back arrow level with those of the
        // 64-point headers.
        const QWidget* rule = find("widget-entry.rule");
        ASSERT_TRUE(rule) << name;
        const QPoint middle = rule->mapTo(screen.get(), rule->rect().center());
        EXPECT_EQ(shown.pixelColor(middle).rgb(), QColor(0x2A, 0x31, 0x2B).rgb()) << name;
        EXPECT_EQ(find("widget-entry.back")->geometry().center().y(), 31) << name; // pixels 10 to 53
        if (work->hold) {
            work->hold->open();
            EXPECT_TRUE(QTest::qWaitFor([this] { return !screen->model().loading(); }, 2000));
        }
    }
}

} // namespace
} // namespace orvi::testing
