// One live peer in a process of its own, as the app builds it: the live stack over a development
// server in the test's process, signing with a device key in a keyring of its own, on real webrtcbin
// links that gather on 127.0.0.1 alone.
//
//   orvi-live-peer api=<address> host=<invitation host> [heartbeat=<interval>/<timeout>]
//                  [rebuilds=<link rebuilds before the engine gives up>]
//
// It makes its key first and prints "key <Base64 of the DER public key>"; then it reads lines from its
// input: "device <token> <user id> <device id>" (once, after the key was enrolled), "join
// <conversation id> <note id> [<session id>]" (a new session on the note, or the one named, as the
// diagnostics screen starts them), "open <conversation id> <note id>" (the note opened as the
// canvas opens it: into its open session, or a new one) and "stroke <stroke id>". It prints "log <line>"
// for every line of the links' log; "session <id>", "state <connection state>", "proven <device ids>"
// (comma-separated) and "failure <failure>" whenever they change; and "stroke <stroke id> from <device
// id>" for each stroke finished on its canvas. It ends when its input does, and with the test that
// started it: with status 0 once its stack is gone, or with 1 when a thread its links streamed on is
// still there then ("streaming threads left <names>").

#include "Orvi/Accounts/DeviceIdentityKey.h"
#include "Orvi/Live/LiveInviteRepository.h"
#include "Orvi/Live/LiveStack.h"
#include "OrviCore/Support/RawValues.h"
#include "OrviLive/WebRTC/WebRTCTransports.h"
#include "OrviPlatform/NetworkPath/NetworkPathSource.h"
#include "tests/Support/TestDevServer.h"
#include "tests/Support/TestKeyring.h"

#include <QByteArray>
#include <QCoreApplication>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <sys/prctl.h>
#include <thread>

using namespace orvi;
using orvi::testing::TestDevServer;
using orvi::testing::TestKeyring;

namespace {

// One line on the output at a time, whichever thread writes it.
void say(const std::string& line) {
    static std::mutex lock;
    const std::lock_guard guard(lock);
    std::cout << line << std::endl;
}

// A network that never changes: the peers live on the loopback interface.
class SteadyNetwork : public NetworkPathSource {
  public:
    bool start(Handler) override { return true; }
    void cancel() override {}
};

std::map<std::string, std::string> options(const QStringList& arguments) {
    std::map<std::string, std::string> named;
    for (const QString& argument : arguments.mid(1)) {
        const auto at = argument.indexOf('=');
        named[argument.left(at).toStdString()] = argument.mid(at + 1).toStdString();
    }
    return named;
}

LiveTiming timingOf(std::map<std::string, std::string>& named) {
    LiveTiming timing = LiveTiming::standard();
    if (const std::string heartbeat = named["heartbeat"]; !heartbeat.empty()) {
        timing.heartbeatInterval = std::stoll(heartbeat.substr(0, heartbeat.find('/')));
        timing.heartbeatTimeout = std::stoll(heartbeat.substr(heartbeat.find('/') + 1));
    }
    if (const std::string rebuilds = named["rebuilds"]; !rebuilds.empty()) {
        timing.maxLinkRebuilds = std::stoll(rebuilds);
    }
    return timing;
}

// GStreamer names a streaming thread after the element and the pad it streams for ("nicesrc0:src").
// webrtcbin's own two threads are named alike ("webrtcbin1:pc", "webrtcbin1:ice"): it waits for
// each to finish its work as it stops, and what is left of them is their return.
std::vector<std::string> streamingThreads() {
    std::vector<std::string> names;
    for (const auto& thread : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(thread.path() / "comm");
        std::string name;
        if (std::getline(comm, name) && name.find(':') != std::string::npos && !name.ends_with(":pc") &&
            !name.ends_with(":ice")) {
            names.push_back(name);
        }
    }
    return names;
}

std::string joined(const std::vector<PeerIdentity>& peers) {
    std::string text;
    for (const PeerIdentity& peer : peers) {
        text += (text.empty() ? "" : ",") + peer.deviceId;
    }
    return text;
}

Task<void> reportDiagnostics(AsyncStream<LiveDiagnostics> diagnostics) {
    std::optional<std::string> proven;
    std::optional<std::string> session;
    std::optional<ConnectionState> state;
    std::optional<LiveFailure> failure;
    while (auto value = co_await diagnostics.next()) {
        if (value->state != state) {
            state = value->state;
            say("state " + std::string(rawValue(value->state)));
        }
        if (value->sessionId && value->sessionId != session) {
            session = value->sessionId;
            say("session " + *session);
        }
        if (const std::string now = joined(value->provenPeers); now != proven) {
            proven = now;
            say("proven " + now);
        }
        if (value->failure && value->failure != failure) {
            say("failure " + std::string(rawValue(*value->failure)));
        }
        failure = value->failure;
    }
}

Task<void> reportStrokes(AsyncStream<SessionCanvas> canvases) {
    std::set<std::string> told;
    while (auto canvas = co_await canvases.next()) {
        for (const Stroke& stroke : canvas->completed()) {
            if (told.insert(stroke.strokeID).second) {
                say("stroke " + stroke.strokeID + " from " + stroke.authorDeviceID);
            }
        }
    }
}

LiveStrokeOperation::Begin strokeBegin(const std::string& strokeId) {
    return {.strokeId = strokeId,
            .tool = DrawingTool::pen,
            .colorARGB = 0xff203040,
            .width = 0.01f,
            .points = {{0.2f, 0.2f, 0.5f, 0}, {0.4f, 0.3f, 0.5f, 16}, {0.6f, 0.5f, 0.5f, 32}}};
}

// The peer itself: made once its device is enrolled, and fed the commands that follow.
class Peer {
  public:
    Peer(std::map<std::string, std::string> named, std::shared_ptr<IdentityKeySource> key)
        : named_(std::move(named)), key_(std::move(key)) {}

    void command(const std::string& line) {
        std::istringstream words(line);
        std::string verb;
        words >> verb;
        if (verb == "device") {
            TestDevServer::Device device;
            words >> device.token >> device.userId >> device.deviceId;
            start(device);
        } else if (verb == "join" && stack_) {
            std::string conversation;
            std::string note;
            std::string session;
            words >> conversation >> note >> session;
            // As the diagnostics screen does: a session of its own, or the one named.
            access().post([conversation, note, session](LiveLinks& links) {
                links.view(note);
                links.startDiagnosticSession(conversation, note,
                                             session.empty() ? std::nullopt : std::optional(session), false);
            });
        } else if (verb == "open" && stack_) {
            std::string conversation;
            std::string note;
            words >> conversation >> note;
            access().post([conversation, note](LiveLinks& links) { links.join(conversation, note); });
        } else if (verb == "stroke" && stack_) {
            std::string strokeId;
            words >> strokeId;
            access().post([strokeId](LiveLinks& links) {
                links.sendStroke(strokeBegin(strokeId));
                links.sendStroke(LiveStrokeOperation::End{strokeId});
            });
        }
    }

    // The stack goes before the client it signals through.
    void stop() {
        if (!stack_) {
            return;
        }
        // The reports' own holder: the post runs on the links' executor, after this peer may be gone.
        access().post([reports = reports_](LiveLinks&) {
            for (const auto& report : *reports) {
                report->cancel();
            }
        });
        LiveStack::release(std::move(stack_));
    }

  private:
    LinksAccess access() const { return LiveStack::access(stack_); }

    void start(const TestDevServer::Device& device) {
        api_ = TestDevServer::clientOf(named_["api"], named_["host"], device);
        invites_ = std::make_shared<LiveInviteRepository>(*api_, MainThreadScope(inviteCalls_));
        LiveStack::Inputs inputs;
        inputs.me = {.deviceId = device.deviceId, .userId = device.userId};
        inputs.api = std::shared_ptr<APIClient>(api_.get(), [](APIClient*) {});
        inputs.key = key_;
        inputs.invites = invites_;
        inputs.transports = std::make_shared<WebRTCTransports>(true);
        inputs.network = std::make_unique<SteadyNetwork>();
        inputs.timing = timingOf(named_);
        stack_ = LiveStack::make(std::move(inputs));
        const LinksAccess links = access();
        links.post([reports = reports_, executor = links.executor](LiveLinks& engine) {
            *reports = {Job::start(executor, reportDiagnostics(engine.diagnosticsStream())),
                        Job::start(executor, reportStrokes(engine.canvasStream()))};
        });
    }

    std::map<std::string, std::string> named_;
    std::shared_ptr<IdentityKeySource> key_;
    std::unique_ptr<APIClient> api_;
    std::shared_ptr<LiveInviteSignaling> invites_;
    std::shared_ptr<LiveStack> stack_;
    // Read and written on the links' executor only.
    std::shared_ptr<std::vector<std::shared_ptr<Job>>> reports_ =
        std::make_shared<std::vector<std::shared_ptr<Job>>>();
    TaskScope inviteCalls_;
};

} // namespace

int main(int argc, char** argv) {
    // A peer outlives nothing: it goes with the test, however the test ends.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    QCoreApplication application(argc, argv);
    auto named = options(application.arguments());

    TestKeyring keyring;
    if (!keyring.ready()) {
        say("no keyring");
        return 1;
    }
    // A process's first link pays for GStreamer's registry and plugins, seconds when they are not
    // cached yet: paid here, before the test learns the key, so that the first link has the same
    // time to open its channel as every later one.
    WebRTCTransports(true).makeTransport(IceConfiguration{}, false)->close();
    auto key = std::make_shared<DeviceIdentityKey>(std::make_shared<KeychainKeyStore>());
    const auto publicKey = key->publicKeyDER();
    if (!publicKey) {
        say("no key");
        return 1;
    }
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext& context, const QString& text) {
        if (std::string_view(context.category ? context.category : "") == "app.orvi.live") {
            say("log " + text.toStdString());
        }
    });
    say("key " + QByteArray(reinterpret_cast<const char*>(publicKey->data()), qsizetype(publicKey->size()))
                     .toBase64()
                     .toStdString());

    Peer peer(std::move(named), key);
    std::thread reader([&application, &peer] {
        std::string line;
        while (std::getline(std::cin, line)) {
            QMetaObject::invokeMethod(&application, [&peer, line] { peer.command(line); });
        }
        QMetaObject::invokeMethod(&application, [] { QCoreApplication::quit(); });
    });
    reader.detach();
    const int status = QCoreApplication::exec();
    peer.stop();
    // With the stack gone, every pipeline has ended with its threads: one still ending as the process
    // exits would run OpenSSL's per-thread cleanup against OpenSSL's own teardown.
    if (const std::vector<std::string> left = streamingThreads(); !left.empty()) {
        std::string names;
        for (const std::string& name : left) {
            names += " " + name;
        }
        say("streaming threads left" + names);
        return 1;
    }
    return status;
}
