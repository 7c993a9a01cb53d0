#include "OrviCore/Streaks/Streak.h"

#include "OrviCore/Support/Saturating.h"

namespace orvi {

namespace {

int64_t repairableUntil(const Streak::Active& active) {
    return saturatingAdd(active.endsAt, Streak::repairWindow);
}

} // namespace

std::optional<Streak> Streak::make(std::string_view state, int64_t days, std::optional<int64_t> endsAt,
                                   std::optional<bool> yourTurn, std::optional<int64_t> repairableUntil) {
    if (state == "ACTIVE" && endsAt) {
        return Streak(Active{days, *endsAt, yourTurn.value_or(false)});
    }
    if (state == "LAPSED" && repairableUntil) {
        return Streak(Lapsed{days, *repairableUntil});
    }
    return std::nullopt;
}

std::optional<Streak> Streak::at(int64_t now) const {
    if (const auto* running = active()) {
        if (running->endsAt >= now) {
            return *this;
        }
        const int64_t until = repairableUntil(*running);
        if (until < now) {
            return std::nullopt;
        }
        return Streak(Lapsed{running->days, until});
    }
    if (lapsed()->repairableUntil < now) {
        return std::nullopt;
    }
    return *this;
}

std::optional<Sprout> Streak::sprout(int64_t now) const {
    const auto projected = at(now);
    if (!projected) {
        return std::nullopt;
    }
    const auto* running = projected->active();
    if (!running) {
        return Sprout::lapsed;
    }
    if (saturatingSubtract(running->endsAt, now) <= atRisk) {
        return Sprout::wilting;
    }
    if (running->days > 29) {
        return Sprout::bloom;
    }
    return running->days > 6 ? Sprout::leafy : Sprout::sprout;
}

std::optional<int64_t> Streak::nextChange(int64_t now) const {
    if (const auto* running = active()) {
        const int64_t wilts = saturatingSubtract(running->endsAt, atRisk);
        if (now < wilts) {
            return wilts;
        }
        if (now <= running->endsAt) {
            return saturatingAdd(running->endsAt, 1);
        }
        if (now <= repairableUntil(*running)) {
            return saturatingAdd(repairableUntil(*running), 1);
        }
        return std::nullopt;
    }
    if (now <= lapsed()->repairableUntil) {
        return saturatingAdd(lapsed()->repairableUntil, 1);
    }
    return std::nullopt;
}

json::Value Streak::toJson() const {
    json::Value object;
    if (const auto* running = active()) {
        object["active"] = {
            {"days", running->days}, {"endsAt", running->endsAt}, {"yourTurn", running->yourTurn}};
    } else {
        object["lapsed"] = {{"days", lapsed()->days}, {"repairableUntil", lapsed()->repairableUntil}};
    }
    return object;
}

Streak Streak::read(const json::Reader& reader) {
    const auto members = reader.members();
    if (members.size() != 1) {
        reader.fail(json::Error::Kind::invalid, "Invalid number of keys found, expected one.");
        return Streak(Lapsed{0, 0});
    }
    const auto& [name, payload] = members.front();
    if (name == "active") {
        return Streak(Active{payload["days"].get<int64_t>(), payload["endsAt"].get<int64_t>(),
                             payload["yourTurn"].get<bool>()});
    }
    if (name == "lapsed") {
        return Streak(Lapsed{payload["days"].get<int64_t>(), payload["repairableUntil"].get<int64_t>()});
    }
    payload.fail(json::Error::Kind::invalid, "not a streak case");
    return Streak(Lapsed{0, 0});
}

} // namespace orvi
