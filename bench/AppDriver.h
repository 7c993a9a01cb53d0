#pragma once

// Benches that run the app in child processes of their own program, each person with a keyring, a
// session bus and XDG folders of their own, as two people's computers would have: the parent starts
// the identity emulator and the development server and drives each child over its standard input
// and output, one line a message, the first word naming it. Times cross the processes as the
// monotonic clock's nanoseconds, which every process of the machine shares.
#include "Orvi/App/OrviApp.h"
#include "tests/Orvi/App/EndToEnd/AppLaunch.h"

#include <QCoroTask>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSocketNotifier>
#include <QTimer>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orvi::bench {

inline int64_t monotonicNanos() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

inline double median(std::vector<double> values) {
    std::ranges::sort(values);
    return values.empty() ? 0 : values[values.size() / 2];
}

// Waits in the event loop, so that an in-process server keeps answering, until `done` holds or
// `millis` pass; whether it held.
inline bool waitUntil(const std::function<bool()>& done, int millis) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > millis) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    }
    return true;
}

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
    EmulatorRun(const EmulatorRun&) = delete;
    EmulatorRun& operator=(const EmulatorRun&) = delete;
    // The running emulator; none, told on the standard error, when it did not start.
    std::optional<testing::IdentityEmulator> emulator() const {
        auto running = started_ ? testing::IdentityEmulator::running() : std::nullopt;
        if (!running) {
            std::fputs("the identity emulator did not start\n", stderr);
        }
        return running;
    }

  private:
    static QString script() { return ORVI_BENCH_SOURCE_DIR "/tests/Support/identity-emulator"; }
    bool started_ = false;
};

// The parent's side of one child: this program started again with `arguments`, or `program`.
class Child {
  public:
    explicit Child(const QStringList& arguments,
                   const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment(),
                   const QString& program = QCoreApplication::applicationFilePath()) {
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.setProcessEnvironment(environment);
        QObject::connect(&process_, &QProcess::readyReadStandardOutput, [this] {
            while (process_.canReadLine()) {
                lines_.push_back(QString::fromUtf8(process_.readLine()).trimmed().split(' '));
            }
        });
        process_.start(program, arguments);
    }
    ~Child() {
        if (process_.state() != QProcess::NotRunning) {
            say("quit");
            if (!waitUntil([this] { return process_.state() == QProcess::NotRunning; }, 20000)) {
                process_.kill();
                process_.waitForFinished(5000);
            }
        }
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    void say(const QString& line) {
        process_.write((line + "\n").toUtf8());
        process_.waitForBytesWritten(1000);
    }
    // The next message named `word`, its other words; none when the child ends or `millis` pass
    // first. Messages of other names before it are dropped.
    std::optional<QStringList> await(const QString& word, int millis = 120000) {
        std::optional<QStringList> found;
        waitUntil(
            [&] {
                while (!lines_.empty() && !found) {
                    QStringList line = std::move(lines_.front());
                    lines_.pop_front();
                    if (!line.isEmpty() && line.front() == word) {
                        line.removeFirst();
                        found = std::move(line);
                    }
                }
                return found.has_value() || process_.state() == QProcess::NotRunning;
            },
            millis);
        return found;
    }

  private:
    QProcess process_;
    std::deque<QStringList> lines_;
};

// The app's resources for a whole `orvi` start, pointed at these servers: every file of the
// build's and the tree's folders, linked, with the information file and the identity service's
// settings written anew.
inline bool writeWholeResources(const QString& folder, const std::string& apiBase,
                                const IdentitySettings& identity) {
    const QStringList& origins = ResourceBundle::main().folders();
    QJsonObject info = ResourceBundle::main().information();
    info["OrviAppEnvironment"] = "LOCAL";
    info["OrviLocalAPIBaseURL"] = QString::fromStdString(apiBase);
    const QJsonObject service{{"apiKey", QString::fromStdString(identity.apiKey)},
                              {"projectId", QString::fromStdString(identity.projectId)},
                              {"emulatorHost", QString::fromStdString(identity.emulatorHost.value_or(""))}};
    const auto writeJSON = [&folder](const QString& name, const QJsonObject& object) {
        QFile file(QDir(folder).filePath(name));
        return file.open(QIODevice::WriteOnly) && file.write(QJsonDocument(object).toJson()) > 0;
    };
    if (!writeJSON("Info.json", info) || !writeJSON("IdentityService.json", service)) {
        return false;
    }
    // The first folder is the tree's and the fifth the build's; the others lie inside them.
    for (const QString& origin : {origins.value(0), origins.value(4)}) {
        for (const QFileInfo& entry : QDir(origin).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
            const QString link = QDir(folder).filePath(entry.fileName());
            if (!QFileInfo::exists(link)) {
                QFile::link(entry.absoluteFilePath(), link);
            }
        }
    }
    return true;
}

// The child's side: the lines its parent writes, each handed to `handle` split into words, in the
// event loop; the end of the input counts as "quit".
class ParentLines {
  public:
    explicit ParentLines(std::function<void(const QStringList&)> handle)
        : handle_(std::move(handle)), notifier_(STDIN_FILENO, QSocketNotifier::Read) {
        QObject::connect(&notifier_, &QSocketNotifier::activated, [this] { read(); });
    }
    static void tell(const std::string& line) {
        std::fputs((line + "\n").c_str(), stdout);
        std::fflush(stdout);
    }

  private:
    void read() {
        char chunk[4096];
        const ssize_t count = ::read(STDIN_FILENO, chunk, sizeof chunk);
        if (count <= 0) {
            notifier_.setEnabled(false);
            handle_({"quit"});
            return;
        }
        pending_.append(chunk, count);
        for (qsizetype end = pending_.indexOf('\n'); end >= 0; end = pending_.indexOf('\n')) {
            const QString line = QString::fromUtf8(pending_.left(end)).trimmed();
            pending_.remove(0, end + 1);
            handle_(line.split(' '));
        }
    }

    std::function<void(const QStringList&)> handle_;
    QSocketNotifier notifier_;
    QByteArray pending_;
};

// One person in a child, as `orvi` runs for them: a keyring and folders of their own, and the
// whole app (its delegate, push messaging and scene phases among it) over the resources that
// ORVI_RESOURCES names, in a window that draws offscreen.
struct Person {
    testing::TestKeyring keyring;
    QTemporaryDir home;
    std::unique_ptr<OrviApp> app;
    testing::AppWindow window;

    Person() {
        qputenv("XDG_CONFIG_HOME", home.filePath("config").toUtf8());
        qputenv("XDG_CACHE_HOME", home.filePath("cache").toUtf8());
    }
    ~Person() {
        app.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    Person(const Person&) = delete;
    Person& operator=(const Person&) = delete;

    AppContainer& container() const { return app->delegate().container(); }

    // Starts the app, signs up by e-mail as a new person and waits for home; then tells the parent
    // "device" with the identity subject, a token, the user and the device, for the server's side.
    bool signUp(const std::string& email) {
        const auto emulator = testing::IdentityEmulator::running();
        if (!keyring.ready() || !emulator) {
            return false;
        }
        app = std::make_unique<OrviApp>();
        app->window().show();
        window.window = &app->window();
        testing::signUp(window, *emulator, email);
        if (!window.shows("root.home")) {
            return false;
        }
        const auto enrolled = container().session()->snapshot().enrollment;
        const auto token = QCoro::waitFor(container().accountProvider()->idToken(false, {}));
        if (!enrolled || !token) {
            return false;
        }
        ParentLines::tell("device " + enrolled->providerUID + " " + *token + " " + enrolled->userID + " " +
                          enrolled->deviceID);
        return true;
    }
};

// The parent's reading of a child's "device" message.
inline std::optional<testing::TestDevServer::Device> deviceOf(const std::optional<QStringList>& words) {
    if (!words || words->size() != 4) {
        return std::nullopt;
    }
    return testing::TestDevServer::Device{(*words)[0].toStdString(), (*words)[1].toStdString(),
                                          (*words)[2].toStdString(), (*words)[3].toStdString()};
}

} // namespace orvi::bench
