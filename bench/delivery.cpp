// Delivering a note: from Ada pressing Send on a drawn note to Bo's open conversation painting the
// new note's drawing on its card, two people's apps in processes of their own over one development server on
// loopback. Each child signs up at the identity emulator through onboarding; the server befriends
// them; Bo opens their conversation and Ada, for each delivery, opens a new note on white paper
// from it, draws one pen stroke with the mouse and presses Send.
#include "bench/AppDriver.h"
#include "bench/Iterations.h"

#include "Orvi/Conversations/NoteCardView.h"
#include "Orvi/Domain/Route.h"
#include "tests/Support/TestEnvironment.h"

#include <QAbstractButton>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

using namespace orvi;

namespace {

constexpr char personOption[] = "--delivery-person=";
constexpr int deliveries = 8;
constexpr int patience = 60000;

// Bo's side: tells "shown" with the note and the time once the frame that first painted a new note
// card's drawing (not the placeholder before its picture is decoded) is done.
class NewCards : public QObject {
  public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && watched->isWidgetType()) {
            const QString name = watched->objectName();
            auto* card = qobject_cast<NoteCardView*>(watched->parent());
            if (card && name.startsWith(prefix) && watched_.insert(name).second) {
                // Before the face's paint runs, so that this very paint is heard when it draws.
                connect(card, &NoteCardView::drawingPainted, this, [this, name] {
                    if (shown_.insert(name).second) {
                        QTimer::singleShot(0, this, [name] {
                            bench::ParentLines::tell("shown " +
                                                     name.mid(qsizetype(sizeof(prefix) - 1)).toStdString() +
                                                     " " + std::to_string(bench::monotonicNanos()));
                        });
                    }
                });
            }
        }
        return false;
    }

  private:
    static constexpr char prefix[] = "conversation.note.";
    std::set<QString> watched_;
    std::set<QString> shown_;
};

void sendMouse(QWidget* widget, QEvent::Type type, QPointF at, Qt::MouseButtons held, ulong millis) {
    QMouseEvent event(type, at, widget->mapToGlobal(at),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held, Qt::NoModifier);
    event.setTimestamp(millis);
    QApplication::sendEvent(widget, &event);
}

// A pen stroke across the middle of the surface, a point every 16 ms.
void drawStroke(QWidget* surface, int row) {
    static ulong clock = 1000;
    const double y = surface->height() * (0.3 + 0.04 * row);
    const double left = surface->width() * 0.2;
    const double right = surface->width() * 0.8;
    sendMouse(surface, QEvent::MouseButtonPress, {left, y}, Qt::LeftButton, clock += 16);
    for (int step = 1; step <= 24; ++step) {
        const double x = left + (right - left) * step / 24;
        sendMouse(surface, QEvent::MouseMove, {x, y + 20 * std::sin(step / 3.0)}, Qt::LeftButton,
                  clock += 16);
    }
    sendMouse(surface, QEvent::MouseButtonRelease, {right, y}, Qt::NoButton, clock += 16);
}

// Ada's side of one delivery: a new note from the conversation, one stroke, and Send, told as
// "pressed" with the time of the press.
bool drawAndSend(const bench::Person& person, const std::string& conversation, int row) {
    const orvi::testing::AppWindow& app = person.window;
    person.container().coordinator().open(Route::Draft{EntityID<ConversationKind>(conversation),
                                                       NewNoteStart(NewNoteStart::Paper{0xFFFFFFFF})});
    if (!app.shows("canvas.surface")) {
        return false;
    }
    QWidget* surface = app.visible("canvas.surface");
    // A stroke drawn while the canvas still opens is not kept: draw again until Send is offered.
    for (int attempt = 0; attempt < 10; ++attempt) {
        drawStroke(surface, row);
        auto* send = qobject_cast<QAbstractButton*>(app.visible("canvas.post"));
        if (QTest::qWaitFor([&] { return send != nullptr && send->isEnabled(); }, 1000)) {
            bench::ParentLines::tell("pressed " + std::to_string(bench::monotonicNanos()));
            QTest::mouseClick(send, Qt::LeftButton, {}, send->rect().center());
            // Back in the conversation once the note is on its way.
            return QTest::qWaitFor([&] { return app.visible("canvas.surface") == nullptr; }, patience);
        }
    }
    return false;
}

int personMain(const std::string& email) {
    // QT_LOGGING_RULES, which comes after these rules, turns the app's logs back on for a look.
    QLoggingCategory::setFilterRules("app.orvi.*.info=false");
    bench::Person person;
    if (!person.signUp(email)) {
        bench::ParentLines::tell("failed to sign up");
        return 1;
    }
    const orvi::testing::AppWindow& app = person.window;
    NewCards cards;
    QApplication::instance()->installEventFilter(&cards);
    int sent = 0;
    bench::ParentLines lines([&](const QStringList& words) {
        const std::string argument = words.value(1).toStdString();
        if (words.front() == "quit") {
            QCoreApplication::quit();
        } else if (words.front() == "open") {
            (void)QCoro::waitFor(person.container().conversationList()->refresh());
            person.container().coordinator().open(
                Route::Conversation{EntityID<ConversationKind>(argument), {}});
            bench::ParentLines::tell(app.shows("route.conversation") ? "opened" : "failed to open");
        } else if (words.front() == "send") {
            if (!drawAndSend(person, argument, sent++ % 8)) {
                bench::ParentLines::tell("failed to send");
            }
        }
    });
    return QApplication::exec();
}

struct Run {
    orvi::testing::TestDevServer* server = nullptr;
    QString resources;
};
Run run;
std::vector<double> delivered; // milliseconds, press to the drawing painted

void delivery(benchmark::State& state) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("ORVI_RESOURCES", run.resources);
    bench::Child ada(
        {personOption + QString::fromStdString(orvi::testing::IdentityEmulator::uniqueEmail("ada"))},
        environment);
    bench::Child bo(
        {personOption + QString::fromStdString(orvi::testing::IdentityEmulator::uniqueEmail("bo"))},
        environment);
    const auto adaDevice = bench::deviceOf(ada.await("device"));
    const auto boDevice = bench::deviceOf(bo.await("device"));
    if (!adaDevice || !boDevice) {
        state.SkipWithError("the two people could not sign up");
        return;
    }
    const QString conversation = QString::fromStdString(run.server->befriend(*adaDevice, *boDevice));
    ada.say("open " + conversation);
    bo.say("open " + conversation);
    if (!ada.await("opened") || !bo.await("opened")) {
        state.SkipWithError("the conversation did not open");
        return;
    }
    for (auto _ : state) {
        ada.say("send " + conversation);
        const auto pressed = ada.await("pressed");
        const auto shown = bo.await("shown");
        if (!pressed || !shown || shown->size() != 2) {
            state.SkipWithError("the note did not reach the other's conversation");
            return;
        }
        const double millis = double(shown->at(1).toLongLong() - pressed->at(0).toLongLong()) / 1e6;
        delivered.push_back(millis);
        state.SetIterationTime(millis / 1e3);
    }
}
BENCHMARK(delivery)
    ->UseManualTime()
    ->Iterations(orvi::bench::iterations(deliveries))
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // The keyrings and folders of the people point these variables elsewhere while threads run.
    orvi::testing::reserveTestEnvironment();
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication application(argc, argv);
    if (argc == 2 && std::string_view(argv[1]).starts_with(personOption)) {
        return personMain(std::string(std::string_view(argv[1]).substr(sizeof(personOption) - 1)));
    }
    benchmark::Initialize(&argc, argv);
    bench::EmulatorRun emulatorRun;
    const auto emulator = emulatorRun.emulator();
    if (!emulator) {
        return 1;
    }
    QLoggingCategory::setFilterRules("orvi.devserver.info=false\napp.orvi.*.info=false");
    {
        orvi::testing::TestDevServer server(emulator->settings().emulatorHost);
        QTemporaryDir resources;
        if (!bench::writeWholeResources(resources.path(), server.server().apiBase(), emulator->settings())) {
            std::fprintf(stderr, "the app's resources could not be written\n");
            return 1;
        }
        qputenv("ORVI_LOCAL_CA", QByteArray::fromStdString(server.server().authorityFile().string()));
        run = {&server, resources.path()};
        benchmark::RunSpecifiedBenchmarks();
        run = {};
        std::printf("\npress of Send to the drawing on the card in the other's conversation (ms)\n");
        for (const double millis : delivered) {
            std::printf("  %.1f\n", millis);
        }
        std::printf("delivery to the drawing seen, median: %.1f ms (goal <= 500 ms)\n",
                    bench::median(delivered));
    }
    benchmark::Shutdown();
    return 0;
}
