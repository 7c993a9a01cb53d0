#include "Orvi/Gallery/GalleryScreens.h"
#include "Orvi/Settings/SettingsScreen.h"

#include "tests/Orvi/Settings/FakeSettingsWork.h"
#include <QDateTime>

namespace orvi::gallery {

// Ada's settings: her name, two computers and one friend link.
Fixture settingsWithProfile() {
    auto work = std::make_shared<testing::FakeProfileWork>();
    work->fetched = testing::someProfile("Ada Lovelace");
    work->devices = std::vector<DeviceSummary>{{"device-1", "Ada's desk", now - 90LL * 86'400'000, true},
                                               {"device-2", "Laptop", now - 12LL * 86'400'000, false}};
    auto links = std::make_shared<testing::FakeLinksWork>();
    // Made a moment ago to work for a week.
    InvitationSummary link = testing::someLink("link-1");
    link.expiresAt = QDateTime::currentMSecsSinceEpoch() + 7LL * 86'400'000 - 60'000;
    links->answers = {std::vector<InvitationSummary>{link}};
    SettingsScreen::Inputs inputs{.back = [] {},
                                  .signOut = nullptr,
                                  .deleteAccount = []() -> QCoro::Task<std::expected<void, AccountFailure>> {
                                      co_return std::expected<void, AccountFailure>();
                                  },
                                  .usage = nullptr,
                                  .profile = SettingsModel::make(work),
                                  .links = ActiveLinksModel::make(links),
                                  .terms = QUrl("https://orvi.test/terms"),
                                  .privacy = QUrl("https://orvi.test/privacy"),
                                  .openURL = [](const QUrl&) {}};
    // The check is asked only while the screen, which owns the model, shows.
    const SettingsModel* profile = inputs.profile.get();
    return {std::make_unique<SettingsScreen>(std::move(inputs)), [profile] { return !profile->loading(); }};
}

} // namespace orvi::gallery
