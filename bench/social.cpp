// The social services and screens beside what they are built on: a refresh of 500 conversations
// from a loopback server into a store that holds them beside the same GET and decode with the rows
// upserted through raw sqlite3 in one transaction; a 48-point avatar at twice the pixels from an
// 8192-pixel-square JPEG beside the core decoding the same file upright to 96 pixels; and the
// contacts screen applying a load that renames one of 500 people beside building the screen anew.
#include "Orvi/API/APIClient.h"
#include "Orvi/API/Bodies/ConversationBodies.h"
#include "Orvi/Contacts/ContactsModel.h"
#include "Orvi/Contacts/ContactsScreen.h"
#include "Orvi/DesignSystem/ContactAvatar.h"
#include "Orvi/DesignSystem/PeerAvatarLoader.h"
#include "Orvi/Services/ConversationRepository.h"
#include "Orvi/Store/OrviModel.h"
#include "OrviCore/Media/MediaNormalizer.h"
#include "tests/Orvi/Conversations/ScriptedContacts.h"
#include "tests/Support/ScriptedServer.h"

#include <QCoroTask>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <sqlite3.h>

#include <functional>
#include <future>
#include <stdexcept>

#include "bench/RatioReport.h"
#include "bench/WidgetProcess.h"

namespace {

using namespace orvi;

constexpr int conversationCount = 500;
constexpr int peopleCount = 500;

std::string id(char kind, int number) {
    char text[37];
    std::snprintf(text, sizeof text, "%08x-0000-4000-8000-%012d", static_cast<unsigned>(kind), number);
    return text;
}

// Runs the event loop until `done`, woken by each event that arrives rather than looking again
// every 10 ms as QTest::qWaitFor does, which would round a short wait up; false after 10 s.
bool runUntil(const std::function<bool()>& done) {
    QTimer patience;
    patience.setSingleShot(true);
    patience.start(10000);
    while (!done()) {
        if (!patience.isActive()) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// The process's application, at twice the pixels of a point like the phone's screen.
bench::WidgetProcess& application() {
    qputenv("QT_SCALE_FACTOR", "2");
    return bench::WidgetProcess::shared();
}

// The server's list: 500 direct conversations, each with its two members and newest note.
QByteArray conversationList() {
    std::string body = R"({"conversations":[)";
    for (int number = 1; number <= conversationCount; ++number) {
        char conversation[640];
        std::snprintf(conversation, sizeof conversation,
                      R"(%s{"conversationId":"%s","type":"DIRECT","createdAt":1700000000000,)"
                      R"("updatedAt":%d,"members":[{"userId":"%s","displayName":"Me","role":"MEMBER"},)"
                      R"({"userId":"%s","displayName":"Person %d","role":"MEMBER"}],"membershipVersion":1,)"
                      R"("latestNote":{"noteId":"%s","revisionId":"%s","updatedAt":%d}})",
                      number == 1 ? "" : ",", id('c', number).c_str(), 1'700'000'000 + number,
                      id('u', 0).c_str(), id('u', number).c_str(), number, id('n', number).c_str(),
                      id('r', number).c_str(), 1'700'000'000 + number);
        body.append(conversation);
    }
    body.append("]}");
    return QByteArray::fromStdString(body);
}

// Grants every request at once, as a signed-in session whose token is fresh.
struct FreshSession : RequestAuthorizer {
    QCoro::Task<std::expected<RequestGrant, APIError>>
    authorization(std::optional<std::string>, ContinuousClock::time_point, CancellationToken) override {
        co_return RequestGrant{"token", id('d', 0), 1};
    }
    int64_t generation() const override { return 1; }
    void deviceRejected(int64_t) override {}
};

// A loopback server on a thread of its own that answers every request with the list, the app's
// client of it, and a store that already holds the list.
struct Conversations {
    bench::WidgetProcess& running = application();
    QUrl base;
    std::unique_ptr<APIClient> client;
    QTemporaryDir folder;
    std::unique_ptr<Storage> storage;
    std::unique_ptr<ConversationRepository> repository;
    QThread* server = nullptr;

    Conversations() {
        std::promise<QUrl> address;
        server = QThread::create([&address] {
            orvi::testing::ScriptedServer scripted;
            const auto answer = orvi::testing::ScriptedServer::answer(200, conversationList());
            for (int reply = 0; reply < 100'000; ++reply) {
                scripted.enqueue(answer);
            }
            address.set_value(scripted.url());
            QEventLoop().exec();
        });
        server->start();
        base = address.get_future().get();
        client = std::make_unique<APIClient>(*AppEnvironment::make(AppEnvironmentID::local, base, "h"),
                                             std::make_shared<FreshSession>());
        storage = std::move(*Storage::open(file("Orvi.sqlite"), OrviModel::versions()));
        const ReadContext context{*client, *storage, [] { return uint64_t{1}; }, [] { return int64_t{1}; }};
        repository = std::make_unique<ConversationRepository>(context);
        auto first = QCoro::waitFor(repository->refresh());
        if (!first || first->size() != conversationCount) {
            throw std::runtime_error("the list did not arrive");
        }
    }
    ~Conversations() {
        // The server's loop ends with its thread, before the objects its thread made go.
        server->quit();
        server->wait();
        delete server;
    }
    std::filesystem::path file(const char* name) const {
        return std::filesystem::path(folder.path().toStdString()) / name;
    }
};

// Made once, and gone before the application.
Conversations& conversations() {
    static Conversations* shared = [] {
        auto* made = new Conversations;
        bench::atEnd([made] { delete made; });
        return made;
    }();
    return *shared;
}

void conversationRefresh(benchmark::State& state) {
    Conversations& bench = conversations();
    for (auto _ : state) {
        auto refreshed = QCoro::waitFor(bench.repository->refresh());
        if (!refreshed || refreshed->size() != conversationCount) {
            state.SkipWithError("the refresh failed");
            break;
        }
    }
}

// The same store's table, written through sqlite3 alone with one statement prepared once.
struct RawUpserts {
    sqlite3* database = nullptr;
    sqlite3_stmt* upsert = nullptr;

    explicit RawUpserts(const std::filesystem::path& file) {
        (void)Storage::open(file, OrviModel::versions()); // the schema
        sqlite3_open_v2(file.c_str(), &database, SQLITE_OPEN_READWRITE, nullptr);
        if (sqlite3_prepare_v3(
                database,
                "INSERT INTO CachedConversation (conversationId, type, createdAt, updatedAt, members, name, "
                "ownerUserId, membershipVersion, inaccessible, latestNoteId, latestRevisionId, latestNoteAt, "
                "cachedAt, streak) VALUES (?, ?, ?, ?, ?, NULL, NULL, ?, 0, ?, ?, ?, ?, NULL) ON CONFLICT "
                "(conversationId) DO UPDATE SET type = excluded.type, createdAt = excluded.createdAt, "
                "updatedAt = excluded.updatedAt, members = excluded.members, membershipVersion = "
                "excluded.membershipVersion, latestNoteId = excluded.latestNoteId, latestRevisionId = "
                "excluded.latestRevisionId, latestNoteAt = excluded.latestNoteAt, cachedAt = "
                "excluded.cachedAt",
                -1, SQLITE_PREPARE_PERSISTENT, &upsert, nullptr) != SQLITE_OK) {
            throw std::runtime_error(sqlite3_errmsg(database));
        }
    }

    RawUpserts(const RawUpserts&) = delete;
    RawUpserts& operator=(const RawUpserts&) = delete;
    ~RawUpserts() {
        sqlite3_finalize(upsert);
        sqlite3_close(database);
    }

    void write(const api::ConversationListDTO& list) {
        sqlite3_exec(database, "BEGIN", nullptr, nullptr, nullptr);
        for (const api::ConversationDTO& conversation : list.conversations) {
            const std::string members = json::dump(api::encodeValue(conversation.members)).value_or("[]");
            const auto text = [&](int column, const std::string& value) {
                sqlite3_bind_text(upsert, column, value.data(), static_cast<int>(value.size()),
                                  SQLITE_TRANSIENT);
            };
            text(1, conversation.conversationId);
            text(2, conversation.type);
            sqlite3_bind_int64(upsert, 3, conversation.createdAt);
            sqlite3_bind_int64(upsert, 4, conversation.updatedAt);
            sqlite3_bind_blob(upsert, 5, members.data(), static_cast<int>(members.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int64(upsert, 6, conversation.membershipVersion);
            text(7, conversation.latestNote->noteId);
            text(8, conversation.latestNote->revisionId);
            sqlite3_bind_int64(upsert, 9, conversation.latestNote->updatedAt);
            sqlite3_bind_int64(upsert, 10, 1);
            sqlite3_step(upsert);
            sqlite3_reset(upsert);
        }
        sqlite3_exec(database, "COMMIT", nullptr, nullptr, nullptr);
    }
};

void rawGetAndUpserts(benchmark::State& state) {
    Conversations& bench = conversations();
    RawUpserts raw(bench.file("Raw.sqlite"));
    for (auto _ : state) {
        auto list = QCoro::waitFor(bench.client->send<api::ConversationListDTO>(Endpoint::conversations()));
        if (!list || list->conversations.size() != conversationCount) {
            state.SkipWithError("the list did not arrive");
            break;
        }
        raw.write(*list);
    }
}

// An 8192-pixel-square photo on disk, and an avatar of 48 points whose loader finds it.
struct Avatar {
    bench::WidgetProcess& running = application();
    QTemporaryDir folder;
    std::filesystem::path photo = std::filesystem::path(folder.path().toStdString()) / "photo.jpg";
    QWidget parent;
    ContactAvatar* avatar = nullptr;

    Avatar() {
        QImage image(8192, 8192, QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                line[x] = qRgb(x / 32, y / 32, (x + y) / 64);
            }
        }
        image.save(QString::fromStdString(photo.string()), "JPEG", 85);
        PeerAvatarLoader::install(&parent, std::make_shared<PeerAvatarLoader>([this](std::string) {
            return [](std::filesystem::path file) -> QCoro::Task<std::optional<std::filesystem::path>> {
                co_return file;
            }(photo);
        }));
        avatar = new ContactAvatar("Ada Lovelace", 48, std::nullopt, &parent);
        parent.show();
    }
};

void avatarPicture(benchmark::State& state) {
    Avatar bench;
    int person = 0;
    for (auto _ : state) {
        // Another person each time, so that each shows their picture anew.
        bench.avatar->setPerson("Ada Lovelace", id('u', ++person));
        if (!runUntil([&] { return bench.avatar->showsPicture(); })) {
            state.SkipWithError("the picture never showed");
            break;
        }
    }
}

void uprightDecode(benchmark::State& state) {
    Avatar bench;
    QFile file(QString::fromStdString(bench.photo.string()));
    for (auto _ : state) {
        file.open(QIODevice::ReadOnly);
        const QByteArray bytes = file.readAll();
        file.close();
        auto picture = MediaNormalizer::upright(
            std::span(reinterpret_cast<const uint8_t*>(bytes.constData()), bytes.size()), 96, false);
        if (!picture) {
            state.SkipWithError("the photo did not decode");
            break;
        }
        benchmark::DoNotOptimize(picture);
    }
}

std::vector<Relationship> people(int renamed) {
    std::vector<Relationship> list;
    for (int number = 1; number <= peopleCount; ++number) {
        const std::string name =
            number == 250 ? "Person " + std::to_string(renamed) : "Person " + std::to_string(number);
        list.push_back(
            {"r-" + std::to_string(number), RelationshipType::friend_, 1, id('u', number), name, false});
    }
    return list;
}

// The contacts screen over a service that knows 500 friends.
struct Contacts {
    bench::WidgetProcess& running = application();
    std::shared_ptr<ScriptedContacts> service = std::make_shared<ScriptedContacts>();

    Contacts() {
        service->cached = people(0);
        service->server = people(0);
    }
    std::unique_ptr<ContactsScreen> screen() const {
        auto made = std::make_unique<ContactsScreen>(std::make_unique<ContactsModel>(service),
                                                     ContactsScreen::Actions{});
        made->resize(390, 844);
        made->show();
        return made;
    }
    // The screen's redraw after the load that its showing or the bench started.
    static bool settle(const ContactsModel& model) {
        const bool loaded =
            runUntil([&] { return model.known() && model.relationships().size() == peopleCount; });
        QCoreApplication::processEvents();
        return loaded;
    }
};

void contactsChange(benchmark::State& state) {
    Contacts bench;
    const auto screen = bench.screen();
    ContactsModel& model = screen->model();
    Contacts::settle(model);
    int renamed = 0;
    for (auto _ : state) {
        bench.service->server = people(++renamed);
        QCoro::waitFor(model.load());
        if (!Contacts::settle(model)) {
            state.SkipWithError("the people did not load");
            break;
        }
    }
}

void contactsAnew(benchmark::State& state) {
    Contacts bench;
    for (auto _ : state) {
        const auto screen = bench.screen();
        if (!Contacts::settle(screen->model())) {
            state.SkipWithError("the people did not load");
            break;
        }
    }
}

} // namespace

// The server, the store's thread and the decoding pool work beside the main thread: compared by
// elapsed time.
BENCHMARK(conversationRefresh)
    ->Name("ConversationRepository::refresh")
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(rawGetAndUpserts)->Name("GET+decode+sqlite3")->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(avatarPicture)->Name("ContactAvatar")->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(uprightDecode)->Name("MediaNormalizer::upright")->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(contactsChange)->Name("ContactsScreen.change")->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(contactsAnew)->Name("ContactsScreen.anew")->UseRealTime()->Unit(benchmark::kMillisecond);
ORVI_RATIOS_MAIN({"ConversationRepository::refresh/real_time", "GET+decode+sqlite3/real_time", "<= 1.3"},
                 {"ContactAvatar/real_time", "MediaNormalizer::upright/real_time"},
                 {"ContactsScreen.change/real_time", "ContactsScreen.anew/real_time"})
