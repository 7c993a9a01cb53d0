#include "Orvi/Gallery/GalleryScreens.h"
#include "Orvi/Home/HomeModel.h"
#include "Orvi/Home/HomeScreen.h"
#include "tests/Orvi/Home/FakeHomeReading.h"

namespace orvi::gallery {

namespace {

std::string uuid(int index) {
    return "7c9e6679-7425-40de-944b-e07fc1f90a" + std::to_string(10 + index);
}

ConversationMember memberOf(const std::string& id, const std::string& name) {
    return {EntityID<UserKind>(id), name, GroupRole::member};
}

} // namespace

// A home of four conversations: the partner with a streak, a friend drawing live now, a group and a
// friend with nothing drawn yet.
Fixture homeWithTiles(const QDir& pictures) {
    auto reads = std::make_shared<testing::FakeHomeReading>();
    reads->self = uuid(0);
    const std::string me = uuid(0);
    struct Tile {
        const char* name;
        ConversationType type;
        uint32_t paper;
        uint32_t ink;
        int64_t age;
        std::optional<Streak> streak;
    };
    const int64_t hour = Streak::hour;
    const std::vector<Tile> tiles{
        {"Mira", ConversationType::direct, 0xFFF4EFE3, 0xFF1B1B1F, 5 * 60'000,
         Streak(Streak::Active{4, now + 30 * hour, true})},
        {"Jonas", ConversationType::direct, 0xFFFFF4C2, 0xFFD81B60, 3 * hour,
         Streak(Streak::Active{12, now + 20 * hour, false})},
        {"Book club", ConversationType::group, 0xFFDDEBFF, 0xFF1565C0, 26 * hour, std::nullopt},
        {"Ana", ConversationType::direct, 0xFFF4EFE3, 0xFF1B1B1F, 0, std::nullopt},
    };
    for (size_t index = 0; index < tiles.size(); ++index) {
        const Tile& tile = tiles[index];
        const std::string id = uuid(int(index) + 1);
        Conversation conversation{.conversationId = EntityID<ConversationKind>(id),
                                  .type = tile.type,
                                  .createdAt = now - 40 * 24 * hour,
                                  .updatedAt = now - tile.age,
                                  .members = {memberOf(uuid(int(index) + 20), tile.name)},
                                  .streak = tile.streak};
        if (tile.type == ConversationType::group) {
            conversation.name = tile.name;
            conversation.members.push_back(memberOf(uuid(30), "Ben"));
        }
        if (tile.age > 0) {
            const std::string revision = "r" + std::to_string(index);
            conversation.latestNote = LatestNote{EntityID<NoteKind>(uuid(int(index) + 40)),
                                                 EntityID<RevisionKind>(revision), now - tile.age};
            reads->pictures[revision] = savedNotePicture(pictures, QString::fromStdString("home-" + revision),
                                                         tile.paper, tile.ink, int(index));
        }
        reads->conversations.push_back(std::move(conversation));
    }
    // Jonas draws on a live note now: the mark on his tile.
    reads->live[uuid(2)] = {
        LiveNote{EntityID<NoteKind>(uuid(50)), EntityID<ConversationKind>(uuid(2)), uuid(21), now}};
    reads->partnerId = uuid(20);
    reads->attention.friends = true;
    auto screen =
        std::make_unique<HomeScreen>(std::make_unique<HomeModel>(reads, [] { return now; }),
                                     HomeScreen::Navigation{[](const Route&) {}, {}, {}}, [] { return now; });
    const HomeModel& model = screen->model();
    return {std::move(screen), [&model] { return model.loaded() && !model.picturing(); }};
}

} // namespace orvi::gallery
