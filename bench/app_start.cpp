// Starting the app signed in, over a store of 50 conversations and 1,000 notes, with the
// development backend and the identity emulator running, to the first painted frames of home's
// screen, of its first tile and of home with its pictures (every tile on screen has painted its
// drawing). Measured twice: a whole start, the real `orvi` in a new process (the
// process, the toolkit, the fonts, the app), timed from before the process starts; and in this process, from
// building the app's container and window, as a start does once the toolkit is up. The backend answers on
// this thread, whose event loop turns while a child starts.
#include "Orvi/App/OrviApp.h"
#include "Orvi/Domain/EntityID.h"
#include "Orvi/Notes/NoteRepository.h"
#include "Orvi/Outbox/RevisionPublisher.h"
#include "Orvi/Services/ConversationRepository.h"
#include "bench/AppDriver.h"
#include "bench/Iterations.h"
#include "bench/RenderScenes.h"
#include "bench/support/FirstFrames.h"
#include "tests/Support/TestEnvironment.h"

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
    const auto token = QCoro::waitFor(container.accountProvider()->idToken(false, {}));
    if (!enrolled || !token || !container.notes() || !container.conversationList()) {
        return false;
    }
    const orvi::testing::TestDevServer::Device ada{enrolled->providerUID, *token, enrolled->userID,
                                                   enrolled->deviceID};
    const std::vector<Mark> marks = tileMarks();
    for (int person = 0; person < conversations; ++person) {
        const auto friendOf =
            server.enroll("friend-" + std::to_string(person), "Friend " + std::to_string(person));
        const EntityID<ConversationKind> conversationId =
            EntityID<ConversationKind>(server.befriend(ada, friendOf));
        for (int index = 0; index < notesPerConversation; ++index) {
            const auto note =
                QCoro::waitFor(container.notes()->createNote(conversationId, std::nullopt, 0xFFFFFFFF));
            if (!note) {
                return false;
            }
            if (index + 1 == notesPerConversation &&
                !QCoro::waitFor(
                    container.revisionPublisher()->publishRevision({note->noteId, 0, marks, {}, {}, {}}))) {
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

// Milliseconds from the start, in this process, and the same from before a new process.
std::vector<double> homeFrames, tileFrames, picturesFrames;
std::vector<double> wholeHomeFrames, wholeTileFrames, wholePicturesFrames;
// From before a new process to its libraries loaded, to the toolkit starting and to the app's window
// shown.
std::array<std::vector<double>, 3> wholeStages;

const ResourceBundle* bundle = nullptr;
QString wholeResources; // the resources folder of a whole start

// A whole start: the real `orvi`, with a small library preloaded that tells "frames" with the times
// of its stages and of home's, its tile's and its pictures' first frames, and ends it after the
// pictures'.
void wholeStart(benchmark::State& state) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("ORVI_RESOURCES", wholeResources);
    environment.insert("LD_PRELOAD", ORVI_BENCH_START_FRAMES);
    for (auto _ : state) {
        const int64_t began = bench::monotonicNanos();
        std::optional<QStringList> frames;
        {
            // ORVI_BENCH_START_WRAPPER, a command such as "perf record -g -o start.data --", runs
            // each start under it for a profile.
            QStringList command =
                QString::fromLocal8Bit(qgetenv("ORVI_BENCH_START_WRAPPER")).split(' ', Qt::SkipEmptyParts);
            command << ORVI_BENCH_PROGRAM;
            bench::Child child(command.mid(1), environment, command.front());
            frames = child.await("frames", startPatience + 10000);
        }
        if (!frames || frames->size() != 6) {
            state.SkipWithError("the app did not start into home");
            return;
        }
        const auto millis = [&](const QString& at) { return double(at.toLongLong() - began) / 1e6; };
        for (size_t stage = 0; stage < wholeStages.size(); ++stage) {
            wholeStages[stage].push_back(millis(frames->at(qsizetype(stage))));
        }
        wholeHomeFrames.push_back(millis(frames->at(3)));
        wholeTileFrames.push_back(millis(frames->at(4)));
        wholePicturesFrames.push_back(millis(frames->at(5)));
        state.SetIterationTime(millis(frames->at(5)) / 1e3);
    }
}
BENCHMARK(wholeStart)
    ->UseManualTime()
    ->Iterations(orvi::bench::iterations(10))
    ->Unit(benchmark::kMillisecond);

void appStart(benchmark::State& state) {
    for (auto _ : state) {
        QEventLoop waiting;
        bench::FirstFrames frames([&waiting] { waiting.quit(); });
        QApplication::instance()->installEventFilter(&frames);
        const auto began = Clock::now();
        {
            orvi::testing::Launch launch(*bundle);
            QTimer::singleShot(startPatience, &waiting, &QEventLoop::quit);
            waiting.exec();
        }
        QApplication::instance()->removeEventFilter(&frames);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (!frames.home || !frames.tile || !frames.pictures) {
            state.SkipWithError("the app did not start into home");
            return;
        }
        const auto millis = [&](Clock::time_point at) {
            return std::chrono::duration<double, std::milli>(at - began).count();
        };
        homeFrames.push_back(millis(*frames.home));
        tileFrames.push_back(millis(*frames.tile));
        picturesFrames.push_back(millis(*frames.pictures));
        state.SetIterationTime(millis(*frames.pictures) / 1e3);
    }
}
BENCHMARK(appStart)->UseManualTime()->Iterations(orvi::bench::iterations(10))->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // The keyrings and folders of the people point these variables elsewhere while threads run.
    orvi::testing::reserveTestEnvironment();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    // The app's files lie under its name: a whole start finds the store this process fills.
    QApplication::setApplicationName("orvi");
    benchmark::Initialize(&argc, argv);
    // The figures alone: not the backend's line for each request of the fill.
    QLoggingCategory::setFilterRules("orvi.devserver.info=false\napp.orvi.*.info=false");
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
        bundle = &backend.bundle;
        wholeResources = resources.path();
        benchmark::RunSpecifiedBenchmarks();
        bundle = nullptr;
        std::printf("\nstart to home (ms)            median\n");
        std::printf("  whole, libraries loaded %9.1f\n", bench::median(wholeStages[0]));
        std::printf("  whole, the toolkit starts %7.1f\n", bench::median(wholeStages[1]));
        std::printf("  whole, the window shown %9.1f\n", bench::median(wholeStages[2]));
        std::printf("  whole, home's screen %12.1f\n", bench::median(wholeHomeFrames));
        std::printf("  whole, its first tile %11.1f\n", bench::median(wholeTileFrames));
        std::printf("  whole, with its pictures %8.1f\n", bench::median(wholePicturesFrames));
        std::printf("  in process, home's screen %7.1f\n", bench::median(homeFrames));
        std::printf("  in process, its first tile %6.1f\n", bench::median(tileFrames));
        std::printf("  in process, with its pictures %3.1f\n", bench::median(picturesFrames));
        std::printf("start of the process to home with its pictures: %.1f ms (goal <= 300 ms)\n",
                    bench::median(wholePicturesFrames));
    }
    benchmark::Shutdown();
    return 0;
}
