#include "OrviCore/Widget/WidgetLink.h"
#include "OrviCore/Widget/WidgetProjection.h"
#include "OrviPlatform/App/SingleInstance.h"
#include "OrviPlatform/Widgets/AppGroup.h"
#include "OrviPlatform/Widgets/Host/HostClock.h"
#include "OrviPlatform/Widgets/Host/HostReloadService.h"
#include "OrviPlatform/Widgets/Host/HostedTimeline.h"
#include "OrviPlatform/Widgets/Host/WidgetHost.h"
#include "OrviPlatform/Widgets/Host/WidgetRender.h"
#include "OrviPlatform/Widgets/Host/WidgetTileWindow.h"
#include "OrviPlatform/Widgets/WidgetCenter.h"
#include "tests/Support/TestKeyring.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <gtest/gtest.h>

#include <fstream>

// The host over the built widget module, a session bus of the program's own, a group folder and host
// file in the test's folder, and a manual clock.
namespace orvi::testing {
namespace {

namespace fs = std::filesystem;
using Entry = WidgetProjection::Conversation;

const std::string ann = "00000000-0000-4000-8000-0000000000a1";
const std::string ben = "00000000-0000-4000-8000-0000000000b2";
constexpr int64_t start = 1'000'000'000'000;

// The private bus comes up before anything asks for the session bus.
class PrivateBus : public ::testing::Environment {
  public:
    void SetUp() override {
        bus_ = std::make_unique<TestKeyring>();
        ASSERT_TRUE(bus_->ready());
    }
    void TearDown() override { bus_.reset(); }

  private:
    std::unique_ptr<TestKeyring> bus_;
};

const auto* const privateBus = ::testing::AddGlobalTestEnvironment(new PrivateBus);

const WidgetModule& module() {
    static const std::unique_ptr<WidgetModule> loaded = [] {
        auto module = WidgetModule::load(ORVI_WIDGET_MODULE);
        return module ? std::move(*module) : nullptr;
    }();
    return *loaded;
}

class WidgetHostTest : public ::testing::Test {
  protected:
    WidgetHostTest() { folder = *AppGroup::widgetFolder(); }
    // A timeline asked for late in a test reads the environment and the folder this test set.
    ~WidgetHostTest() override { QThreadPool::globalInstance()->waitForDone(); }
    std::unique_ptr<WidgetHost> newHost(QString program = "/nonexistent/orvi") {
        return std::make_unique<WidgetHost>(module(), PlacedWidgets(hostFile), clock,
                                            WidgetTap(dir.filePath("instance"), std::move(program)));
    }
    void write(std::vector<Entry> conversations) {
        ASSERT_TRUE((WidgetProjection{"account", std::move(conversations), "key"}.write(folder)));
    }
    static Entry conversation(const std::string& id, const std::string& title, Entry::Kind kind,
                              std::optional<Streak> streak = std::nullopt) {
        return Entry{.id = id, .title = title, .kind = kind, .updatedAt = 5, .streak = std::move(streak)};
    }
    static QString labels(const WidgetHost::Hosted& hosted) {
        return hosted.timeline->shown() ? hosted.timeline->shown()->accessibilityLabels().join("|")
                                        : QString();
    }
    static bool settled(const WidgetHost::Hosted& hosted, int timelines) {
        return QTest::qWaitFor([&] { return hosted.timeline->timelines() >= timelines; }, 5000);
    }

    QTemporaryDir dir;
    EnvironmentOverride dataHome{"XDG_DATA_HOME", (dir.path() + "/data").toStdString()};
    fs::path folder;
    fs::path hostFile = fs::path(dir.path().toStdString()) / "config" / "widget-host.json";
    int64_t now = start;
    HostClock clock{[this] { return now; }};
};

TEST_F(WidgetHostTest, StartsWithOneSmallWidgetAtTheDefaultAndReloadsWhenTheAppAsks) {
    write({conversation(ann, "Ann", Entry::Kind::friend_), conversation(ben, "Ben", Entry::Kind::partner)});
    auto host = newHost();
    ASSERT_EQ(HostReloadService::claim(host.get()), HostReloadService::Claim::owned);
    // A second host finds the name taken and ends.
    QProcess second;
    second.start(ORVI_WIDGET_HOST_PROGRAM, {});
    ASSERT_TRUE(second.waitForFinished(30000));
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(second.readAllStandardError().contains("another widget host is running"));

    host->start();
    ASSERT_EQ(host->hosted().size(), 1u);
    const WidgetHost::Hosted& hosted = *host->hosted().front();
    EXPECT_EQ(hosted.placed.family, widgets::Family::small);
    EXPECT_EQ(hosted.placed.configuration, (widgets::Entity{ben, "Ben", "partner"}));
    ASSERT_TRUE(settled(hosted, 1));
    EXPECT_EQ(hosted.window->size(), QSize(170, 170));
    EXPECT_TRUE(hosted.window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(labels(hosted), module().bundle().text("widget_no_notes"));
    EXPECT_EQ(PlacedWidgets(hostFile).load().value().size(), 1u);

    // The app rewrote the projection and asks for the widget's timelines over the bus.
    write(
        {Entry{.id = ben, .title = "Ben", .kind = Entry::Kind::partner, .problem = Entry::Problem::offline}});
    WidgetCenter::reloadTimelines("OrviWidget");
    ASSERT_TRUE(settled(hosted, 2));
    EXPECT_EQ(labels(hosted), module().bundle().text("widget_offline"));
    WidgetCenter::reloadTimelines("AnotherKind");
    WidgetCenter::reloadAllTimelines();
    ASSERT_TRUE(settled(hosted, 3));
    EXPECT_EQ(hosted.timeline->timelines(), 3);

    // The name goes with the host.
    host.reset();
    EXPECT_FALSE(QDBusConnection::sessionBus().interface()->isServiceRegistered(WidgetCenter::serviceName));
}

TEST_F(WidgetHostTest, TheMenuAndItsSubmenusWearTheAppsDarkLook) {
    write({conversation(ben, "Ben", Entry::Kind::partner)});
    auto host = newHost();
    host->start();
    std::unique_ptr<QMenu> menu(host->menu(0));
    std::vector<QMenu*> menus{menu.get()};
    for (QAction* entry : menu->actions()) {
        if (entry->menu()) {
            menus.push_back(entry->menu());
        }
    }
    ASSERT_GE(menus.size(), 3u) << "add, size and the choice of conversation";
    fs::create_directories(ORVI_WIDGET_GALLERY);
    for (size_t index = 0; index < menus.size(); ++index) {
        QMenu* each = menus[index];
        each->ensurePolished();
        const QImage look = each->grab().toImage();
        // Left for people to look at beside the widget's pictures.
        look.save(QString::fromStdString(
            (fs::path(ORVI_WIDGET_GALLERY) / ("host-menu-" + std::to_string(index) + ".png")).string()));
        // The app's raised surface, not the stock light menu.
        EXPECT_EQ(look.pixelColor(look.width() / 2, 2).rgb(), QColor(0x1D, 0x23, 0x1E).rgb())
            << each->title().toStdString();
    }
}

TEST_F(WidgetHostTest, ShowsTheEntryOfTheLatestDateThatHasComeOnAManualClock) {
    const Streak streak(Streak::Active{9, start + 3 * Streak::atRisk, true});
    write({conversation(ann, "Ann", Entry::Kind::friend_, streak)});
    HostedTimeline timeline(module().widget("OrviWidget")->provider, clock);
    timeline.reload(widgets::Entity{ann, "Ann", "friend"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return timeline.timelines() == 1; }, 5000));
    EXPECT_EQ(timeline.shown()->date(), start);
    now = start + 2 * Streak::atRisk; // the wilting moment
    clock.announceChange();
    EXPECT_EQ(timeline.shown()->date(), start + 2 * Streak::atRisk);
    now = start + 3 * Streak::atRisk + 5;
    clock.announceChange();
    EXPECT_EQ(timeline.shown()->date(), start + 3 * Streak::atRisk + 1);
}

TEST_F(WidgetHostTest, AStoredEntityOutlivesItsConversationAndAnUnreadableFileIsSetAside) {
    write({conversation(ann, "Ann", Entry::Kind::friend_)});
    ASSERT_TRUE(PlacedWidgets(hostFile).save({PlacedWidget{
        "OrviWidget", widgets::Family::medium, {30, 40}, widgets::Entity{ben, "Ben", "partner"}}}));
    auto host = newHost();
    host->start();
    ASSERT_EQ(host->hosted().size(), 1u);
    const WidgetHost::Hosted& hosted = *host->hosted().front();
    ASSERT_TRUE(settled(hosted, 1));
    EXPECT_EQ(labels(hosted), module().bundle().text("widget_gone"));
    EXPECT_EQ(hosted.window->size(), QSize(364, 170));
    EXPECT_EQ(hosted.timeline->shown()->url(),
              WidgetLink::url(WidgetLink::Target{ben, std::nullopt, false}, "key"));

    host->setFamily(0, widgets::Family::large);
    host->choose(0, widgets::Entity{ann, "Ann", "friend"});
    EXPECT_EQ(PlacedWidgets(hostFile).load().value().front(),
              (PlacedWidget{
                  "OrviWidget", widgets::Family::large, {30, 40}, widgets::Entity{ann, "Ann", "friend"}}));
    host.reset();

    std::ofstream(hostFile) << "{ not the host's file";
    auto fresh = newHost();
    fresh->start();
    EXPECT_EQ(fresh->hosted().size(), 1u);
    bool setAside = false;
    for (const auto& each : fs::directory_iterator(hostFile.parent_path())) {
        setAside = setAside || each.path().filename().string().starts_with("widget-host.json.unreadable-");
    }
    EXPECT_TRUE(setAside);
}

TEST_F(WidgetHostTest, ATapForwardsOnlyWidgetLinksToTheRunningApp) {
    SingleInstance instance(dir.filePath("instance"));
    ASSERT_EQ(instance.claim(), SingleInstance::Claim::primary);
    QStringList received;
    QObject::connect(&instance, &SingleInstance::linksReceived,
                     [&received](const QStringList& links) { received += links; });
    const WidgetTap tap(dir.filePath("instance"), "/nonexistent/orvi");
    const std::string link = WidgetLink::url({ann, std::nullopt, true}, "key");
    EXPECT_TRUE(tap.open(link));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !received.isEmpty(); }, 5000));
    EXPECT_EQ(received, QStringList{QString::fromStdString(link)});

    for (const std::string& refused : {std::string("https://widget/x"), std::string("orvi://invite/abc"),
                                       "orvi://widget/" + std::string(600, 'a')}) {
        EXPECT_FALSE(tap.open(refused)) << refused;
    }
    QTest::qWait(200);
    EXPECT_EQ(received.size(), 1);
}

TEST_F(WidgetHostTest, WithoutARunningAppATapStartsItBareAndTheLinkFollowsWhileTimelinesStillCome) {
    const QString script = dir.filePath("orvi");
    const QString record = dir.filePath("arguments");
    std::ofstream(script.toStdString()) << "#!/bin/sh\necho \"$#\" >> '" << record.toStdString() << "'\n";
    fs::permissions(script.toStdString(), fs::perms::owner_all);
    const auto started = [&] {
        QFile file(record);
        return file.open(QIODevice::ReadOnly)
                   ? QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts)
                   : QStringList();
    };
    // As many taps as the shared pool has threads, each then waiting for the app it started to listen.
    const int taps = QThreadPool::globalInstance()->maxThreadCount();
    const WidgetTap tap(dir.filePath("instance"), script);
    const std::string link = WidgetLink::url({ann, std::nullopt, false}, "key");
    for (int each = 0; each < taps; ++each) {
        EXPECT_TRUE(tap.open(link));
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return started().size() == taps; }, 10000)) << started().size();
    EXPECT_EQ(started(), QStringList(taps, "0"));

    write({conversation(ann, "Ann", Entry::Kind::friend_)});
    HostedTimeline timeline(module().widget("OrviWidget")->provider, clock);
    timeline.reload(widgets::Entity{ann, "Ann", "friend"});
    EXPECT_TRUE(QTest::qWaitFor([&] { return timeline.timelines() == 1; }, 5000));

    // The app comes up, and each tap's link reaches it.
    SingleInstance instance(dir.filePath("instance"));
    ASSERT_EQ(instance.claim(), SingleInstance::Claim::primary);
    QStringList received;
    QObject::connect(&instance, &SingleInstance::linksReceived,
                     [&received](const QStringList& links) { received += links; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return received.size() == taps; }, 10000)) << received.size();
    EXPECT_EQ(received, QStringList(taps, QString::fromStdString(link)));
}

TEST_F(WidgetHostTest, TheProgramRendersATimelineOrSaysWhyItCannot) {
    write({conversation(ann, "Ann", Entry::Kind::friend_)});
    QProcess program;
    program.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
    const QString out = dir.filePath("render");
    program.start(ORVI_WIDGET_HOST_PROGRAM,
                  {"--render", out, "--family", "medium", "--now", QString::number(start), "--conversation",
                   QString::fromStdString(ann)});
    ASSERT_TRUE(program.waitForFinished(30000));
    EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
    QFile json(out + "/timeline.json");
    ASSERT_TRUE(json.open(QIODevice::ReadOnly));
    const QJsonObject timeline = QJsonDocument::fromJson(json.readAll()).object();
    const QJsonObject first = timeline.value("entries").toArray().first().toObject();
    EXPECT_EQ(first.value("date").toInteger(), start);
    EXPECT_EQ(first.value("link").toString().toStdString(),
              WidgetLink::url({ann, std::nullopt, true}, "key"));
    EXPECT_EQ(first.value("background").toString(), "#ff0f120f");
    EXPECT_EQ(QImage(out + "/entry-0.png").size(), QSize(728, 340));

    program.start(ORVI_WIDGET_HOST_PROGRAM, {"--module", dir.filePath("missing.so"), "--render", out,
                                             "--family", "small", "--now", "0"});
    ASSERT_TRUE(program.waitForFinished(30000));
    EXPECT_NE(program.exitCode(), 0);
    EXPECT_TRUE(program.readAllStandardError().contains("could not be loaded"));
}

// Pictures of every family and state, rendered as --render renders them, for people to look at.
TEST_F(WidgetHostTest, LeavesAPictureOfEachFamilyAndState) {
    const QImage drawing = [] {
        QImage image(600, 450, QImage::Format_ARGB32_Premultiplied);
        image.fill(QColor(0xF4, 0xEE, 0xE0));
        QPainter painter(&image);
        painter.setPen(QPen(QColor(0x20, 0x40, 0x90), 18, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(80, 360, 300, 90);
        painter.drawLine(300, 90, 520, 360);
        return image;
    }();
    fs::create_directories(folder / WidgetProjection::picturesFolder);
    ASSERT_TRUE(drawing.save(
        QString::fromStdString((folder / WidgetProjection::picturesFolder / "drawing").string()), "PNG"));
    std::ofstream(folder / WidgetProjection::picturesFolder / "broken") << "no picture";
    const Streak streak(Streak::Active{12, start + 30 * Streak::hour, true});
    const auto shown = [&](const char* picture) {
        return Entry{.id = ann,
                     .title = "Ann",
                     .shown = ShownNote{ben, false},
                     .picture = picture,
                     .updatedAt = 5,
                     .streak = streak};
    };
    const std::vector<std::pair<const char*, std::optional<Entry>>> states{
        {"unconfigured", std::nullopt},
        {"setting-up", Entry{.id = ann, .title = "Ann"}},
        {"offline", Entry{.id = ann, .title = "Ann", .problem = Entry::Problem::offline}},
        {"unavailable", Entry{.id = ann, .title = "Ann", .problem = Entry::Problem::unavailable}},
        {"gone", Entry{.id = ann, .title = "Ann", .updatedAt = 5, .problem = Entry::Problem::gone}},
        {"empty", Entry{.id = ann, .title = "Ann", .updatedAt = 5}},
        {"picture", shown("drawing")},
        {"failing-picture", shown("broken")},
    };
    const fs::path gallery = ORVI_WIDGET_GALLERY;
    for (const auto& [name, state] : states) {
        write(state ? std::vector<Entry>{*state} : std::vector<Entry>{});
        for (widgets::Family family : widgets::allFamilies) {
            const fs::path out =
                gallery / (std::string(name) + "-" + std::string(widgets::familyName(family)));
            const auto written =
                WidgetRender::run(module(), {out, family, start, state ? std::optional(ann) : std::nullopt});
            EXPECT_TRUE(written) << name << (written ? "" : written.error().toStdString());
            EXPECT_TRUE(fs::exists(out / "entry-0.png"));
        }
    }
}

} // namespace
} // namespace orvi::testing

namespace orvi::testing {
namespace {

void stop(QProcess& process) {
    if (process.state() != QProcess::NotRunning) {
        process.terminate();
        if (!process.waitForFinished(3000)) {
            process.kill();
            process.waitForFinished();
        }
    }
}

// The top-level windows of the display, top to bottom, as xwininfo lists them.
QStringList stacked(const QProcessEnvironment& environment) {
    QProcess list;
    list.setProcessEnvironment(environment);
    list.start("xwininfo", {"-root", "-children"});
    if (!list.waitForFinished(5000)) {
        return {};
    }
    QStringList windows;
    for (const QString& line : QString::fromUtf8(list.readAllStandardOutput()).split('\n')) {
        if (line.trimmed().startsWith("0x")) {
            windows << line.trimmed();
        }
    }
    return windows;
}

qsizetype indexOf(const QStringList& windows, const QString& part) {
    for (qsizetype index = 0; index < windows.size(); ++index) {
        if (windows[index].contains(part)) {
            return index;
        }
    }
    return -1;
}

TEST(WidgetHostOnX, AWindowOpenedLaterOnADisplayWithoutAWindowManagerLeavesTheTileOnTop) {
    QTemporaryDir dir;
    QProcess server;
    // No reset: each xwininfo that reads the stacking order is a client, and a server that resets when
    // its last client leaves refuses the host that connects meanwhile.
    server.start("Xvfb", {"-displayfd", "1", "-nolisten", "tcp", "-noreset", "-screen", "0", "640x480x24"});
    ASSERT_TRUE(server.waitForStarted() && QTest::qWaitFor([&] { return server.canReadLine(); }, 10000));
    const QString display = ":" + QString::fromUtf8(server.readLine()).trimmed();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DISPLAY", display);
    environment.insert("QT_QPA_PLATFORM", "xcb");
    environment.insert("HOME", dir.path());
    environment.insert("XDG_CONFIG_HOME", dir.filePath("config"));
    environment.insert("XDG_DATA_HOME", dir.filePath("data"));
    environment.insert("XDG_RUNTIME_DIR", dir.path());
    // No bus: the host runs without the app's reloads.
    environment.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + dir.filePath("no-bus"));

    QProcess host;
    host.setProcessEnvironment(environment);
    host.start(ORVI_WIDGET_HOST_PROGRAM, {});
    const QString tile = "(\"orvi-widget-host\" \"orvi-widget-host\")  170x170";
    ASSERT_TRUE(QTest::qWaitFor([&] { return indexOf(stacked(environment), tile) >= 0; }, 60000))
        << stacked(environment).join('\n').toStdString() << "\nhost: " << int(host.state()) << " "
        << host.readAllStandardError().toStdString();

    // A window mapped over the tile, as the app's is when it opens after the host.
    QProcess cover;
    cover.setProcessEnvironment(environment);
    cover.start("xmessage", {"-geometry", "400x400+0+0", "cover"});
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            const QStringList windows = stacked(environment);
            const qsizetype covering = indexOf(windows, "\"Xmessage\")");
            const qsizetype shown = indexOf(windows, tile);
            return covering >= 0 && shown >= 0 && shown < covering;
        },
        10000))
        << stacked(environment).join('\n').toStdString();
    stop(cover);
    stop(host);
    stop(server);
}

} // namespace
} // namespace orvi::testing
