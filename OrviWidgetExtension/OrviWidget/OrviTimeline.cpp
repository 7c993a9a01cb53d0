#include "OrviWidgetExtension/OrviWidget/OrviTimeline.h"

#include "OrviCore/Widget/WidgetLink.h"

namespace orvi {

OrviTimeline::OrviTimeline(Folder folder) : folder_(std::move(folder)) {}

OrviEntry OrviTimeline::placeholder(int64_t now) {
    return OrviEntry(now, WidgetDisplay::SettingUp{}, std::nullopt, std::nullopt);
}

OrviEntry OrviTimeline::entry(const SelectConversation& configuration, int64_t now) const {
    const std::optional<std::filesystem::path> folder = folder_();
    if (!folder) {
        return OrviEntry(now, WidgetDisplay::Unconfigured{}, std::nullopt, std::nullopt);
    }
    const std::optional<WidgetProjection> projection = WidgetProjection::read(*folder, std::nullopt);
    const std::optional<std::string> chosen =
        configuration.conversation ? std::optional(configuration.conversation->id) : std::nullopt;
    WidgetDisplay display = WidgetDisplay::of(chosen, projection, *folder);

    std::optional<std::string> link;
    if (projection && chosen && projection->linkKey) {
        const auto* picture = display.as<WidgetDisplay::Picture>();
        const bool empty = display.as<WidgetDisplay::Empty>() != nullptr;
        if (picture || empty || display.as<WidgetDisplay::Gone>()) {
            WidgetLink::Target target{*chosen, picture ? std::optional(picture->noteId) : std::nullopt,
                                      empty};
            link = WidgetLink::url(target, *projection->linkKey);
        }
    }
    std::optional<Streak> streak;
    if (projection && chosen) {
        if (const auto conversation = projection->conversation(*chosen)) {
            streak = conversation->streak;
        }
    }
    return OrviEntry(now, std::move(display), std::move(link), std::move(streak));
}

std::vector<OrviEntry> OrviTimeline::timeline(const SelectConversation& configuration, int64_t now) const {
    const OrviEntry first = entry(configuration, now);
    std::vector<OrviEntry> entries{first};
    const std::optional<Streak>& streak = first.streak();
    if (!streak) {
        return entries;
    }
    int64_t cursor = first.date();
    for (std::optional<Streak> state = streak->at(cursor); state; state = streak->at(cursor)) {
        int64_t next = 0;
        if (const auto* lapsed = state->lapsed()) {
            next = lapsed->repairableUntil + 1;
        } else if (const int64_t wilts = state->active()->endsAt - Streak::atRisk; cursor < wilts) {
            next = wilts;
        } else {
            next = state->active()->endsAt + 1;
        }
        if (entries.size() == maxEntries) {
            break;
        }
        entries.push_back(first.at(next));
        cursor = next;
    }
    return entries;
}

} // namespace orvi
