// Starting the app signed in, over a store of 50 conversations and 1,000 notes, with the
// development backend and the identity emulator running, to the first painted frame of home's
// screen and of its first tile. Measured twice: a whole start, a new process of this program doing
// what `orvi`'s main does (the process, the toolkit, the fonts, the app), timed from before the
// process starts; and in this process, from building the app's container and window, as a start
// does once the toolkit is up. The backend answers on this thread, whose event loop turns while a
// child starts.
#include "Orvi/App/OrviApp.h"
#include "Orvi/Notes/NoteRepository.h"
#include "Orvi/Services/ConversationRepository.h"
#include "OrviPlatform/App/PrivateFiles.h"
#include "OrviPlatform/App/SingleInstance.h"
#include "bench/AppDriver.h"
#include "bench/RenderScenes.h"

#include <QCoroTask>
#include <QEventLoop>
#include <QLoggingCategory>
#include <QProcess>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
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

std::vector<double> homeFrames, tileFrames;           // milliseconds from the start, in this process
std::vector<double> wholeHomeFrames, wholeTileFrames; // the same from before a new process
// From before a new process to its main, to the toolkit being up and to the app being built.
std::array<std::vector<double>, 3> wholeStages;

const ResourceBundle* bundle = nullptr;
QString wholeResources; // the resources folder of a whole start

constexpr char wholeOption[] = "--whole-start";

// A whole start, in the child: what `orvi`'s main does before its event loop. It tells the parent
// "frames" with the times of home's and its tile's first frames, of entering main, of the toolkit
// being up and of the app being built, and ends after the tile's.
int wholeStartMain(int argc, char** argv) {
    const int64_t entered = bench::monotonicNanos();
    keepNewFilesPrivate();
    QApplication app(argc, argv);
    const int64_t toolkit = bench::monotonicNanos();
    QApplication::setApplicationName("orvi");
    QApplication::setDesktopFileName("orvi");
    SingleInstance instance(SingleInstance::standardFolder());
    if (instance.claim() == SingleInstance::Claim::secondary) {
        std::fputs("another instance runs\n", stderr);
        return 1;
    }
    FirstFrames frames([] { QCoreApplication::quit(); });
    QApplication::instance()->installEventFilter(&frames);
    OrviApp orvi;
    const int64_t built = bench::monotonicNanos();
    orvi.window().show();
    QTimer::singleShot(startPatience, [] { QCoreApplication::quit(); });
    QApplication::exec();
    const auto nanos = [](std::optional<Clock::time_point> at) {
        return at ? std::to_string(std::chrono::nanoseconds(at->time_since_epoch()).count())
                  : std::string("none");
    };
    bench::ParentLines::tell("frames " + nanos(frames.home) + " " + nanos(frames.tile) + " " +
                             std::to_string(entered) + " " + std::to_string(toolkit) + " " +
                             std::to_string(built));
    return 0;
}

void wholeStart(benchmark::State& state) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("ORVI_RESOURCES", wholeResources);
    for (auto _ : state) {
        const int64_t began = bench::monotonicNanos();
        std::optional<QStringList> frames;
        {
            bench::Child child({wholeOption}, environment);
            frames = child.await("frames", startPatience + 10000);
        }
        if (!frames || frames->size() != 5 || frames->at(1) == "none") {
            state.SkipWithError("the app did not start into home");
            return;
        }
        const auto millis = [&](const QString& at) { return double(at.toLongLong() - began) / 1e6; };
        wholeHomeFrames.push_back(millis(frames->at(0)));
        wholeTileFrames.push_back(millis(frames->at(1)));
        for (size_t stage = 0; stage < wholeStages.size(); ++stage) {
            wholeStages[stage].push_back(millis(frames->at(qsizetype(stage) + 2)));
        }
        state.SetIterationTime(millis(frames->at(1)) / 1e3);
    }
}
BENCHMARK(wholeStart)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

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

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc == 2 && std::string_view(argv[1]) == wholeOption) {
        return wholeStartMain(argc, argv);
    }
    QApplication application(argc, argv);
    // The app's files lie under its name: a whole start finds the store this process fills.
    QApplication::setApplicationName("orvi");
    benchmark::Initialize(&argc, argv);
    bench::EmulatorRun emulatorRun;
    const auto emulator = emulatorRun.emulator();
    if (!emulator) {
        return 1;
    }
    {
        orvi::testing::LocalBackend backend(*emulator);
        qputenv("ORVI_LOCAL_CA", QByteArray::fromStdString(backend.server.server().authorityFile().string()));
        if (!backend.keyring.ready() || !signUpAndFill(backend, *emulator, backend.server)) {
            std::fprintf(stderr, "the signed-in store of 50 conversations could not be made\n");
            return 1;
        }
        QTemporaryDir resources;
        if (!bench::writeWholeResources(resources.path(), backend.server.server().apiBase(),
                                        emulator->settings())) {
            std::fprintf(stderr, "the resources of a whole start could not be written\n");
            return 1;
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QLoggingCategory::setFilterRules("orvi.devserver.info=false\napp.orvi.*.info=false");
        bundle = &backend.bundle;
        wholeResources = resources.path();
        benchmark::RunSpecifiedBenchmarks();
        bundle = nullptr;
        std::printf("\nstart to home (ms)            median\n");
        std::printf("  whole, its main %17.1f\n", bench::median(wholeStages[0]));
        std::printf("  whole, the toolkit up %11.1f\n", bench::median(wholeStages[1]));
        std::printf("  whole, the app built %12.1f\n", bench::median(wholeStages[2]));
        std::printf("  whole, home's screen %12.1f\n", bench::median(wholeHomeFrames));
        std::printf("  whole, its first tile %11.1f\n", bench::median(wholeTileFrames));
        std::printf("  in process, home's screen %7.1f\n", bench::median(homeFrames));
        std::printf("  in process, its first tile %6.1f\n", bench::median(tileFrames));
        std::printf("start of the process to home's first tile: %.1f ms (goal <= 500 ms)\n",
                    bench::median(wholeTileFrames));
    }
    benchmark::Shutdown();
    return 0;
}
