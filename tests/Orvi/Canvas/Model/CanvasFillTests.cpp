#include "tests/Orvi/Canvas/Model/CanvasTesting.h"

#include "OrviCore/Drawing/ResolvedStyles.h"
#include "OrviCore/Fill/FillRasterMasks.h"
#include "OrviCore/Wire/FillRasterSize.h"

#include <QLoggingCategory>

#include <coroutine>

using namespace orvi;
using namespace orvi::testing;

namespace {

using Event = CanvasInputEvent;

// The fill's diagnostic lines, as the log receives them.
std::vector<std::string>* capturedLines = nullptr;

void captureFillLines(QtMsgType, const QMessageLogContext& context, const QString& message) {
    if (capturedLines && std::string_view(context.category) == "app.orvi.fill") {
        capturedLines->push_back(message.toStdString());
    }
}

// A floor lookup that answers only when the test says so.
struct HeldFloor {
    std::optional<int64_t> answer;
    std::coroutine_handle<> waiting;
    std::function<QCoro::Task<std::optional<int64_t>>(std::string)> lookup() {
        return [this](std::string) -> QCoro::Task<std::optional<int64_t>> {
            co_await Wait{this};
            co_return answer;
        };
    }
    void release(std::optional<int64_t> floor) {
        answer = floor;
        std::exchange(waiting, {}).resume();
    }
    struct Wait {
        HeldFloor* floor;
        bool await_ready() const { return false; }
        void await_suspend(std::coroutine_handle<> handle) { floor->waiting = handle; }
        void await_resume() const {}
    };
};

class CanvasFillTest : public CanvasStoreTest {
  protected:
    void SetUp() override {
        CanvasStoreTest::SetUp();
        capturedLines = &lines;
        previousHandler = qInstallMessageHandler(captureFillLines);
    }
    void TearDown() override {
        qInstallMessageHandler(previousHandler);
        capturedLines = nullptr;
        CanvasStoreTest::TearDown();
    }
    std::unique_ptr<CanvasModel> openModel(CanvasTarget target, CanvasModel::Services services) {
        services.drafts = drafts;
        auto model = std::make_unique<CanvasModel>(CanvasAuthor{"user", "device"}, std::move(target),
                                                   NewNoteStart::Paper{0xFFFFFFFF}, std::move(services));
        model->setup().setUsage(std::make_shared<CanvasUsage>(
            statistics, [] { return std::chrono::system_clock::time_point(); },
            std::chrono::system_clock::time_point()));
        QCoro::waitFor(model->opening().open());
        return model;
    }
    std::unique_ptr<CanvasModel> scratchModel() { return openModel(CanvasTarget::scratch(), {}); }
    void drawAcross(CanvasModel& model, float y) {
        model.tools().selectTool(DrawingTool::pen);
        model.handleInput({Event::begin({0.1F, y, std::nullopt, 0}),
                           Event::extend({{0.5F, y, std::nullopt, 16}, {0.9F, y, std::nullopt, 32}}),
                           Event::end()});
    }
    void tap(CanvasModel& model, float x, float y) {
        model.tools().selectTool(DrawingTool::fill);
        model.handleInput({Event::begin({x, y, std::nullopt, 0}), Event::end()});
    }
    static void finish(CanvasModel& model) {
        QCoro::waitFor([](CanvasFill& fills) -> QCoro::Task<> { co_await fills.fillEnded(); }(model.fills()));
    }
    static void warmed(CanvasModel& model) {
        QCoro::waitFor(
            [](CanvasFill& fills) -> QCoro::Task<> { co_await fills.wallsWarmed(); }(model.fills()));
    }

    std::vector<std::string> lines;
    QtMessageHandler previousHandler = nullptr;
    std::shared_ptr<RecordedUsage> statistics = std::make_shared<RecordedUsage>();
};

TEST_F(CanvasFillTest, ATapOnEmptyPaperFillsARegionAndLogsIt) {
    auto floor = [](std::string id) -> QCoro::Task<std::optional<int64_t>> {
        co_return id == "c1" ? std::optional<int64_t>(3) : std::nullopt;
    };
    auto model =
        openModel(CanvasTarget::conversation(EntityID<ConversationKind>("c1")), {.revisionFloor = floor});
    tap(*model, 0.5F, 0.5F);
    tap(*model, 0.2F, 0.2F); // dropped: the first fill still runs
    EXPECT_TRUE(model->fills().filling());
    finish(*model);
    EXPECT_FALSE(model->fills().filling());
    ASSERT_EQ(model->document().draft().pending().size(), 1U);
    const auto* fill = model->document().draft().pending().front().fill();
    ASSERT_TRUE(fill);
    EXPECT_EQ(fill->colorARGB, 0xFF1B1B1FU);
    EXPECT_EQ(fill->authorUserID, "user");
    auto label = fill->paintsOver() ? "PAINT_OVER" : "CREATE_FILL";
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "OrviFill: floor=3 grid=576,768 target=NEW_REGION rgba=FF1B1B1F result=" +
                         std::string(label) + " cells=" + std::to_string(fill->coveredCells())}));
    EXPECT_EQ(statistics->counters["fill_uses"], 2);
    EXPECT_EQ(statistics->counters["tool.fill"], 2);
    settle(*model);
    EXPECT_EQ(savedDraft("draft:c1")->pending(), model->document().draft().pending());
}

TEST_F(CanvasFillTest, TheInkOfTheMarkItselfIsNoChange) {
    auto model = scratchModel();
    drawAcross(*model, 0.5F);
    auto drawn = model->document().draft();
    tap(*model, 0.5F, 0.5F);
    finish(*model);
    EXPECT_EQ(model->document().draft(), drawn);
    ASSERT_EQ(lines.size(), 1U);
    EXPECT_EQ(
        lines[0],
        "OrviFill: floor=unknown grid=576,768 target=STROKE rgba=FF1B1B1F result=NO_OP reason=same-rgba");
}

TEST_F(CanvasFillTest, ARecolourChangesAPendingMarkInPlaceAndRestylesASentOne) {
    auto model = scratchModel();
    drawAcross(*model, 0.5F);
    model->tools().setColorARGB(0xFFFF0000);
    tap(*model, 0.5F, 0.5F);
    finish(*model);
    const auto* stroke = model->document().draft().pending().front().ink();
    ASSERT_TRUE(stroke);
    EXPECT_EQ(stroke->colorARGB, 0xFFFF0000U);
    EXPECT_EQ(lines,
              (std::vector<std::string>{"OrviFill: floor=unknown rgba=FFFF0000 result=RECOLOR_PENDING"}));
    EXPECT_EQ(statistics->counters["fill_recolours"], 1);

    const auto& drawn = model->document().draft();
    model->document().replaceDraft(
        DrawingDraft(drawn.background, drawn.pending(), {}, {}, std::nullopt, std::nullopt, {}, {}));
    model->tools().setColorARGB(0xFF0000FF);
    tap(*model, 0.5F, 0.5F);
    finish(*model);
    ASSERT_EQ(model->document().draft().pending().size(), 1U);
    const auto* restyle = model->document().draft().pending().front().restyle();
    ASSERT_TRUE(restyle);
    EXPECT_EQ(restyle->targetID, model->document().draft().committed.front().id());
    EXPECT_EQ(lines.back(), "OrviFill: floor=unknown rgba=FF0000FF result=RECOLOR_STYLE_EDIT");
}

// A live peer's square from 0.3 to 0.7 as the room delivers it, eight points a side.
SessionCanvas peersSquare() {
    const PeerIdentity peer{"peer", "peer-device"};
    const std::vector<std::pair<float, float>> corners{
        {0.3F, 0.3F}, {0.7F, 0.3F}, {0.7F, 0.7F}, {0.3F, 0.7F}, {0.3F, 0.3F}};
    std::vector<NormalizedPoint> points{{corners.front().first, corners.front().second, std::nullopt, 0}};
    for (size_t corner = 1; corner < corners.size(); ++corner) {
        const auto [fromX, fromY] = corners[corner - 1];
        const auto [toX, toY] = corners[corner];
        for (int step = 1; step <= 8; ++step) {
            const float t = static_cast<float>(step) / 8;
            points.push_back({fromX + (toX - fromX) * t, fromY + (toY - fromY) * t, std::nullopt, 0});
        }
    }
    return SessionCanvas()
        .applying(
            LiveStrokeOperation::Begin{
                .strokeId = "square", .colorARGB = 0xFF000000, .width = 0.01F, .points = {points.front()}},
            peer, peer)
        .applying(LiveStrokeOperation::Points{"square",
                                              std::vector<NormalizedPoint>(points.begin() + 1, points.end())},
                  peer, peer)
        .applying(LiveStrokeOperation::End{"square"}, peer, peer);
}

// Choosing the fill tool draws the walls a tap would meet, and their rooms, before any tap, and again
// when they change while it is chosen (a peer's square here); the other tools draw none.
TEST_F(CanvasFillTest, TheChosenToolDrawsTheWallsAheadOfTheFirstTap) {
    FillRaster::WallMemory& memory = FillRaster::WallMemory::shared();
    memory.forget();
    auto model = scratchModel();
    const FillRaster::Size raster = FillRaster::size(model->document().draft().aspectRatio());
    // Walls the memory keeps are found at once, even by an ask that is cancelled.
    const auto ready = [&](std::vector<Mark> marks) {
        const Cancelled cancelled = [] { return true; };
        const auto walls = memory.walls(resolvedStyles(std::move(marks)), static_cast<int>(raster.width),
                                        static_cast<int>(raster.height), cancelled);
        return walls && walls->rooms(3, cancelled);
    };
    drawAcross(*model, 0.3F);
    EXPECT_EQ(model->fills().warmings(), 0);
    model->tools().selectTool(DrawingTool::fill);
    warmed(*model);
    EXPECT_TRUE(ready(model->document().draft().visibleMarks()));

    model->live().applyRemote(peersSquare());
    warmed(*model);
    std::vector<Mark> withThePeers = model->document().draft().visibleMarks();
    withThePeers.insert(withThePeers.end(), model->live().remoteMarksToShow().items().begin(),
                        model->live().remoteMarksToShow().items().end());
    EXPECT_TRUE(ready(withThePeers));

    const int64_t last = model->fills().warmings();
    drawAcross(*model, 0.8F);
    EXPECT_EQ(model->fills().warmings(), last) << "the pen's stroke is drawn no walls ahead";
    EXPECT_FALSE(ready(model->document().draft().visibleMarks()));
    memory.forget();
}

// Each case on a store of its own: a scratch canvas opens with the drawing the last one saved.
class CanvasFillOverAPeerTest : public CanvasFillTest, public ::testing::WithParamInterface<bool> {};

TEST_P(CanvasFillOverAPeerTest, APeersLinesBoundTheRegionUnlessTheUserErasedThem) {
    const bool erased = GetParam();
    auto model = scratchModel();
    // Only what a peer handed over can be erased here, as the eraser finds it.
    model->live().applyRemote(erased ? peersSquare().handingOver("peer-device") : peersSquare());
    if (erased) {
        model->document().replaceDraft(model->document().draft().dismiss({"square"}));
    }
    tap(*model, 0.5F, 0.5F);
    finish(*model);
    ASSERT_EQ(model->document().draft().pending().size(), 1U);
    const auto* fill = model->document().draft().pending().front().fill();
    ASSERT_TRUE(fill);
    EXPECT_TRUE(fill->covers(NormalizedPoint{0.5F, 0.5F}));
    EXPECT_EQ(fill->covers(NormalizedPoint{0.1F, 0.1F}), erased);
    EXPECT_EQ(fill->covers(NormalizedPoint{0.9F, 0.9F}), erased);
}

INSTANTIATE_TEST_SUITE_P(ShownOrErasedHere, CanvasFillOverAPeerTest, ::testing::Bool());

TEST_F(CanvasFillTest, TheFillDoesNotWaitForTheFloorButItsLineDoes) {
    HeldFloor floor;
    auto model = openModel(CanvasTarget::conversation(EntityID<ConversationKind>("c1")),
                           {.revisionFloor = floor.lookup()});
    tap(*model, 0.5F, 0.5F);
    finish(*model);
    EXPECT_FALSE(model->fills().filling());
    EXPECT_EQ(model->document().draft().pending().size(), 1U);
    EXPECT_TRUE(lines.empty());
    floor.release(std::nullopt);
    ASSERT_EQ(lines.size(), 1U);
    EXPECT_TRUE(lines[0].starts_with("OrviFill: floor=unknown grid=576,768 target=NEW_REGION")) << lines[0];
}

TEST_F(CanvasFillTest, TheToleranceIsFourScreenPointsOnceThePaperWidthIsKnown) {
    auto model = scratchModel();
    EXPECT_EQ(model->fills().currentFillTolerance(), 0.01F);
    model->view().setPaperWidthPoints(400);
    model->handleInput({Event::view(2, 0, 0)});
    EXPECT_EQ(model->fills().currentFillTolerance(), 0.005F);
    tap(*model, 0.5F, 0.5F);
    EXPECT_EQ(model->fills().fillTolerance(), 0.005F);
    finish(*model);
}

TEST(FillDiagnostic, FieldsInOrderWithoutLeadingZeros) {
    struct Case {
        FillDiagnostic line;
        std::string text;
    };
    auto square = *CanvasAspectRatio::make(1, 1);
    for (const auto& [line, text] : std::vector<Case>{
             {{7, NormalizedPoint{0.25F, 0.999F}, square, FillTarget::fill("f", 1), 0xFF000000, "NO_OP",
               "reason=same-rgba"},
              "floor=7 grid=384,1534 target=FILL rgba=FF000000 result=NO_OP reason=same-rgba"},
             {{std::nullopt, std::nullopt, square, FillTarget::ambiguous(), 0x00123456, "AMBIGUOUS_TARGET",
               std::nullopt},
              "floor=unknown target=AMBIGUOUS rgba=123456 result=AMBIGUOUS_TARGET"},
             {{0, std::nullopt, square, std::nullopt, 0, "RECOLOR_STROKES", "count=3"},
              "floor=0 rgba=0 result=RECOLOR_STROKES count=3"},
         }) {
        EXPECT_EQ(line.text(), text);
    }
}

} // namespace
