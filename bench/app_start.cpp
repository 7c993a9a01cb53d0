// Starting the app signed in, over a store of 50 conversations and 1,000 notes, with the
// development backend and the identity emulator running: from building the app's container and
// its window, as a start does once the toolkit is up, to the first painted frame of home's screen
// and of its first tile. The backend answers on this thread, inside the start's own event loop.
#include "Orvi/Notes/NoteRepository.h"
#include "Orvi/Services/ConversationRepository.h"
#include "bench/RenderScenes.h"
#include "tests/Orvi/App/EndToEnd/AppLaunch.h"

#include <QCoroTask>
#include <QEventLoop>
#include <QLoggingCategory>
#include <QProcess>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using namespace orvi;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int conversations = 50;
constexpr int notesPerConversation = 20;
constexpr int startPatience = 60000;

// Notes the first paint of home's screen and of one of its tiles, each once the frame it belongs to
// is done (a zero timer runs after the paint pass), and calls `done` after the tile's.
class FirstFrames : public QObject {
  public:
    explicit FirstFrames(std::function<void()> done) : done_(std::move(done)) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && watched->isWidgetType()) {
            if (!homeSeen_ && insideHome(static_cast<QWidget*>(watched))) {
                homeSeen_ = true;
                QTimer::singleShot(0, this, [this] { home = Clock::now(); });
            }
            if (!tileSeen_ && watched->objectName().startsWith("home.tile.")) {
                tileSeen_ = true;
                QTimer::singleShot(0, this, [this] {
                    tile = Clock::now();
                    done_();
                });
            }
        }
        return false;
    }

    std::optional<Clock::time_point> home, tile;

  private:
    static bool insideHome(const QWidget* widget) {
        for (; widget != nullptr; widget = widget->parentWidget()) {
            if (widget->objectName() == "root.home") {
                return true;
            }
        }
        return false;
    }

    std::function<void()> done_;
    bool homeSeen_ = false;
    bool tileSeen_ = false;
};


// The identity emulator, started for this program as the tests' fixture starts it, and stopped.
class EmulatorRun {
  public:
    EmulatorRun() {
        qputenv("ORVI_IDENTITY_EMULATOR_RUN",
                "bench-" + QByteArray::number(QCoreApplication::applicationPid()));
        started_ = QProcess::execute(script(), {"start", "--each-run", ORVI_BENCH_EMULATOR_RUNS,
                                                ORVI_BENCH_SOURCE_DIR "/.cache/identity-emulator"}) == 0;
    }
    ~EmulatorRun() {
        if (started_) {
            QProcess::execute(script(), {"stop", "--each-run", ORVI_BENCH_EMULATOR_RUNS});
        }
    }
    bool started() const { return started_; }

  private:
    static QString script() { return ORVI_BENCH_SOURCE_DIR "/tests/Support/identity-emulator"; }
    bool started_ = false;
};

std::vector<Mark> tileMarks() {
    std::vector<Mark> marks;
    auto strokes = bench::note();
    strokes.resize(20);
    for (Stroke& stroke : strokes) {
        marks.push_back(Mark::ink(std::move(stroke)));
    }
    return marks;
}

// Signs Ada up in this process's app, over the backend's own resources, befriends her with 50 people and
// fills each conversation with 20 of her notes, the newest one drawn on; the store then holds every
// conversation and note.
bool signUpAndFill(const orvi::testing::LocalBackend& backend,
                   const orvi::testing::IdentityEmulator& emulator, orvi::testing::TestDevServer& server) {
    orvi::testing::Launch first(backend.bundle);
    orvi::testing::signUp(first, emulator, orvi::testing::IdentityEmulator::uniqueEmail("start"));
    if (!first.shows("root.home")) {
        return false;
    }
    AppContainer& container = *first.container;
    const auto enrolled = container.session()->snapshot().enrollment;
    const auto token = QCoro::waitFor(container.accountProvider()->idToken(false));
    if (!enrolled || !token || !container.notes() || !container.conversationList()) {
        return false;
    }
    const orvi::testing::TestDevServer::Device ada{enrolled->providerUID, *token, enrolled->userID,
                                                   enrolled->deviceID};
    const std::vector<Mark> marks = tileMarks();
    for (int person = 0; person < conversations; ++person) {
        const auto friendOf =
            server.enroll("friend-" + std::to_string(person), "Friend " + std::to_string(person));
        const std::string conversationId = server.befriend(ada, friendOf);
        for (int index = 0; index < notesPerConversation; ++index) {
            const auto note =
                QCoro::waitFor(container.notes()->createNote(conversationId, std::nullopt, 0xFFFFFFFF));
            if (!note) {
                return false;
            }
            if (index + 1 == notesPerConversation &&
                !QCoro::waitFor(container.notes()->publishRevision({note->noteId, 0, marks, {}, {}, {}}))) {
                return false;
            }
        }
        if (!QCoro::waitFor(container.notes()->refreshNotes(conversationId))) {
            return false;
        }
    }
    const auto listed = QCoro::waitFor(container.conversationList()->refresh());
    return listed && listed->size() == size_t(conversations);
}

std::vector<double> homeFrames, tileFrames; // milliseconds from the start

const ResourceBundle* bundle = nullptr;

void appStart(benchmark::State& state) {
    for (auto _ : state) {
        QEventLoop waiting;
        FirstFrames frames([&waiting] { waiting.quit(); });
        QApplication::instance()->installEventFilter(&frames);
        const auto began = Clock::now();
        {
            orvi::testing::Launch launch(*bundle);
            QTimer::singleShot(startPatience, &waiting, &QEventLoop::quit);
            waiting.exec();
        }
        QApplication::instance()->removeEventFilter(&frames);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (!frames.home || !frames.tile) {
            state.SkipWithError("the app did not start into home");
            return;
        }
        const auto millis = [&](Clock::time_point at) {
            return std::chrono::duration<double, std::milli>(at - began).count();
        };
        homeFrames.push_back(millis(*frames.home));
        tileFrames.push_back(millis(*frames.tile));
        state.SetIterationTime(millis(*frames.tile) / 1e3);
    }
}
BENCHMARK(appStart)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

double median(std::vector<double> values) {
    std::ranges::sort(values);
    return values.empty() ? 0 : values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    EmulatorRun emulatorRun;
    const auto emulator = orvi::testing::IdentityEmulator::running();
    if (!emulatorRun.started() || !emulator) {
        std::fprintf(stderr, "the identity emulator did not start\n");
        return 1;
    }
    {
        orvi::testing::LocalBackend backend(*emulator);
        qputenv("ORVI_LOCAL_CA", QByteArray::fromStdString(backend.server.server().authorityFile().string()));
        if (!backend.keyring.ready() || !signUpAndFill(backend, *emulator, backend.server)) {
            std::fprintf(stderr, "the signed-in store of 50 conversations could not be made\n");
            return 1;
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QLoggingCategory::setFilterRules("orvi.devserver.info=false\napp.orvi.*.info=false");
        bundle = &backend.bundle;
        benchmark::RunSpecifiedBenchmarks();
        bundle = nullptr;
        std::printf("\nstart to home (ms)     median\n");
        std::printf("  home's screen %12.1f\n", median(homeFrames));
        std::printf("  its first tile %11.1f\n", median(tileFrames));
        std::printf("start to home's first tile: %.1f ms (goal <= 500 ms)\n", median(tileFrames));
    }
    benchmark::Shutdown();
    return 0;
}
