#include "Orvi/App/AppContainer.h"
#include "OrviPlatform/App/SingleInstance.h"
#include "OrviPlatform/Resources/ResourceBundle.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QtEndian>

// The app's single instance between real processes: the test holds the instance (or starts the
// program as one) and the program's later starts hand their links over.
namespace orvi {
namespace {

// A second start of the program loads Qt and its fonts before it hands anything over, which takes
// seconds on a loaded machine; every wait ends as soon as its condition holds.
constexpr int wait = 30000;

struct Session {
    QTemporaryDir home;
    // Qt takes a runtime folder only when it is the user's alone.
    Session() {
        QDir(home.path()).mkdir("runtime");
        QFile::setPermissions(QDir(home.path()).filePath("runtime"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    QString folder() const { return QDir(home.path()).filePath("runtime/orvi"); }

    // The app's program with this session's own folders, drawing offscreen.
    std::unique_ptr<QProcess> start(const QStringList& arguments) const {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("XDG_RUNTIME_DIR", QDir(home.path()).filePath("runtime"));
        for (const char* variable : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"}) {
            environment.insert(variable, QDir(home.path()).filePath(variable));
        }
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        process->setProcessEnvironment(environment);
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->start(ORVI_APP_PROGRAM, arguments);
        return process;
    }
    // Runs the program to its end while this process keeps serving its events.
    static std::optional<int> finish(QProcess& process) {
        if (!QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, wait)) {
            process.kill();
            process.waitForFinished();
            return std::nullopt;
        }
        return process.exitStatus() == QProcess::NormalExit ? std::optional(process.exitCode())
                                                            : std::nullopt;
    }
};

// The instance inside this test, wired as the app wires it.
struct Instance {
    AppContainer container;
    SingleInstance instance;
    int deliveries = 0;

    explicit Instance(const QString& folder)
        : container(signedOut(), ResourceBundle::main()), instance(folder) {
        QObject::connect(&instance, &SingleInstance::linksReceived, &instance,
                         [this](const QStringList& links) {
                             ++deliveries;
                             for (const QString& link : links) {
                                 container.handle(QUrl(link));
                             }
                         });
    }
    static LaunchConfiguration signedOut() {
        LaunchConfiguration launch;
        launch.fixtureSession = SessionState::SignedOut{};
        return launch;
    }
};

TEST(AppInstance, ALaterStartHandsItsLinksToTheInstanceAndEndsWithZero) {
    Session session;
    Instance held(session.folder());
    ASSERT_EQ(held.instance.claim(), SingleInstance::Claim::primary);
    auto later = session.start({"orvi://invite/abc", "orvi://join/xyz"});
    EXPECT_EQ(Session::finish(*later), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return held.deliveries == 1; }, wait));
    // Not enrolled yet: the routes wait in the coordinator's queue.
    EXPECT_EQ(held.container.coordinator().pendingRoutes(),
              (std::vector<Route>{Route::InvitePreview{"abc"}, Route::JoinPreview{"xyz"}}));
}

QByteArray bigEndian(quint32 value) {
    QByteArray bytes(4, '\0');
    qToBigEndian(value, bytes.data());
    return bytes;
}

TEST(AppInstance, BadFramesAndSilenceCloseTheConnectionOpenNothingAndLeaveTheInstanceListening) {
    Session session;
    // The app's own silence: a shorter one would also drop a later start that the loaded machine
    // left waiting between its connection and its message.
    Instance held(session.folder());
    ASSERT_EQ(held.instance.claim(), SingleInstance::Claim::primary);
    const QByteArray link = "orvi://invite/abc";
    const std::vector<std::pair<const char*, QByteArray>> messages{
        {"too many links", bigEndian(SingleInstance::maxLinks + 1)},
        {"an empty link", bigEndian(1) + bigEndian(0)},
        {"a link over 8192 bytes", bigEndian(1) + bigEndian(8193) + QByteArray(8193, 'a')},
        {"a link that is not UTF-8", bigEndian(1) + bigEndian(3) + QByteArray("\xff\xfe\x41", 3)},
        {"a message cut short, then silence", bigEndian(2) + bigEndian(link.size()) + link},
    };
    for (const auto& [what, message] : messages) {
        QLocalSocket socket;
        socket.connectToServer(QDir(session.folder()).filePath("links"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return socket.state() == QLocalSocket::ConnectedState; }, wait))
            << what;
        socket.write(message);
        EXPECT_TRUE(QTest::qWaitFor([&] { return socket.state() == QLocalSocket::UnconnectedState; }, wait))
            << what;
        EXPECT_TRUE(socket.readAll().isEmpty()) << what << ": acknowledged";
    }
    EXPECT_EQ(held.deliveries, 0);
    EXPECT_TRUE(held.container.coordinator().pendingRoutes().empty());

    auto later = session.start({QString::fromUtf8(link)});
    EXPECT_EQ(Session::finish(*later), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return held.deliveries == 1; }, wait));
}

TEST(AppInstance, TheLockOfAKilledInstanceIsTakenOver) {
    Session session;
    auto first = session.start({});
    // The program listens only once it holds the lock.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            QLocalSocket socket;
            socket.connectToServer(QDir(session.folder()).filePath("links"));
            return socket.waitForConnected(50);
        },
        wait));
    first->kill(); // SIGKILL: the lock file and the socket stay behind
    ASSERT_TRUE(first->waitForFinished(wait));

    Instance held(session.folder());
    ASSERT_EQ(held.instance.claim(), SingleInstance::Claim::primary);
    auto later = session.start({"orvi://invite/abc"});
    EXPECT_EQ(Session::finish(*later), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return held.deliveries == 1; }, wait));
}

} // namespace
} // namespace orvi
