#include "Orvi/Media/MediaRepository.h"
#include "Orvi/Services/ProfileRepository.h"
#include "Orvi/Services/SocialRepository.h"
#include "OrviPlatform/Concurrency/TaskScope.h"
#include "tests/Orvi/Services/ServicesTesting.h"

#include <QTest>

using namespace orvi;
using namespace orvi::testing;

namespace {

template <class T> bool endedCancelled(const NoteResult<T>& result) {
    return !result && std::holds_alternative<CancellationError>(result.error());
}

// One wait of a repository over `context`; whether it ended cancelled.
struct PendingWait {
    using Wait = std::function<QCoro::Task<bool>(ReadContext, StorageTransport&, const FileStore&)>;
    const char* name;
    const char* path; // held by the server
    Wait wait;
};

} // namespace

// Each kind of wait of the repositories ends at once, cancelled, when the scope that owns it goes
// while the server holds its request: a read written through to the store writes nothing, and the
// media download's shared fetch is cancelled with its repository.
TEST_F(ServicesTest, EachWaitOfTheRepositoriesEndsAtOnceWhenItsOwnerGoes) {
    const std::vector<PendingWait> waits = {
        {"a read written through to the store", "/api/v1/relationships",
         [](ReadContext context, StorageTransport&, const FileStore&) -> QCoro::Task<bool> {
             const SocialRepository social(std::move(context));
             co_return endedCancelled(co_await social.refreshRelationships());
         }},
        {"a call whose answer is not read", "/api/v1/devices/me",
         [](ReadContext context, StorageTransport&, const FileStore&) -> QCoro::Task<bool> {
             const ProfileRepository profiles(std::move(context));
             co_return endedCancelled(co_await profiles.renameDevice("Desk"));
         }},
        {"a media download", "/api/v1/media/*/download",
         [](ReadContext context, StorageTransport& transport, const FileStore& files) -> QCoro::Task<bool> {
             MediaRepository media(std::move(context), transport, MediaCache(files));
             co_return endedCancelled(co_await media.localFile("5B0C6C5E-0F3B-4C39-9D43-2F6A4E8D1B7A"));
         }},
    };
    const auto transport = server.storage();
    const std::filesystem::path root = folder.path().toStdString();
    const FileStore files(root / "data", root / "cache");
    for (const PendingWait& each : waits) {
        SCOPED_TRACE(each.name);
        const std::string rule =
            server.addFault(std::string(R"({"path":")") + each.path + R"(","action":"HOLD","count":1})");
        const auto held = [&] {
            return api::decode<devserver::FaultRuleDTO>(server.control("GET", "faults/" + rule).body)->held;
        };
        std::optional<bool> cancelled;
        {
            TaskScope owner;
            owner.start([](PendingWait::Wait wait, ReadContext context, StorageTransport& transport,
                           const FileStore& files, std::optional<bool>& into) -> QCoro::Task<> {
                into = co_await wait(std::move(context), transport, files);
            }(each.wait, context(owner.token()), *transport, files, cancelled));
            ASSERT_TRUE(QTest::qWaitFor([&] { return held() == 1; }, 10000));
        }
        // Ended before the server answered, which it does only now.
        EXPECT_EQ(cancelled, std::optional(true));
        server.control("POST", "faults/" + rule + "/release");
    }
    EXPECT_EQ(await(SocialRepository(context()).knownRelationships()), std::nullopt);
}
