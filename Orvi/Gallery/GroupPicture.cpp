#include "Orvi/Gallery/GalleryScreens.h"
#include "Orvi/Groups/GroupModel.h"
#include "Orvi/Groups/GroupScreen.h"
#include "tests/Orvi/Groups/FakeGroupWork.h"

namespace orvi::gallery {

// The group "Book club" as its owner sees it: three members and a link to join.
Fixture group() {
    using namespace testing;
    auto work = std::make_shared<FakeGroupWork>();
    work->detail = crew(GroupRole::owner, "Book club");
    work->memberList =
        std::vector{member(meId, "Me", GroupRole::owner), member(anaId, "Ana", GroupRole::admin),
                    member(benId, "Ben", GroupRole::member)};
    auto screen = std::make_unique<GroupScreen>(
        GroupModel::make(EntityID<ConversationKind>(groupId), work), [] {}, [] {});
    const GroupModel* model = screen->model();
    return {std::move(screen), [model] { return !model->loading(); }};
}

} // namespace orvi::gallery
