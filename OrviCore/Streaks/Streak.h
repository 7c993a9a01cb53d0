#pragma once

#include "OrviCore/Json/Json.h"
#include "OrviCore/Support/RawValues.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <variant>

namespace orvi {

// The picture of a streak's growth stage; the raw values name the streak images.
enum class Sprout { sprout, leafy, bloom, wilting, lapsed };

template <> struct RawValues<Sprout> {
    static constexpr std::array<std::string_view, 5> values{"streak-sprout", "streak-leafy", "streak-bloom",
                                                            "streak-wilting", "streak-lapsed"};
};

// A conversation's streak as the server last reported it; project it with `at` before showing it.
class Streak {
  public:
    struct Active {
        int64_t days;
        int64_t endsAt;
        bool yourTurn;
        friend bool operator==(const Active&, const Active&) = default;
    };
    struct Lapsed {
        int64_t days;
        int64_t repairableUntil;
        friend bool operator==(const Lapsed&, const Lapsed&) = default;
    };

    static constexpr int64_t hour = 3'600'000;
    static constexpr int64_t repairWindow = 48 * hour;
    static constexpr int64_t atRisk = 6 * hour;

    Streak(Active active) : value_(active) {}
    Streak(Lapsed lapsed) : value_(lapsed) {}

    // From the server's fields: "ACTIVE" needs endsAt, "LAPSED" needs repairableUntil.
    static std::optional<Streak> make(std::string_view state, int64_t days, std::optional<int64_t> endsAt,
                                      std::optional<bool> yourTurn, std::optional<int64_t> repairableUntil);

    const Active* active() const { return std::get_if<Active>(&value_); }
    const Lapsed* lapsed() const { return std::get_if<Lapsed>(&value_); }

    // The streak as it stands at `now`: an overdue active streak has lapsed, and one past its
    // repair window is gone.
    std::optional<Streak> at(int64_t now) const;
    std::optional<Sprout> sprout(int64_t now) const;
    // The first moment after `now` at which `sprout` changes, or none when it never will.
    std::optional<int64_t> nextChange(int64_t now) const;

    // {"active":{"days":…,"endsAt":…,"yourTurn":…}} or {"lapsed":{"days":…,"repairableUntil":…}}.
    json::Value toJson() const;
    // Records a problem in the reader; the value returned then is only a placeholder.
    static Streak read(const json::Reader& reader);

    friend bool operator==(const Streak&, const Streak&) = default;

  private:
    std::variant<Active, Lapsed> value_;
};

} // namespace orvi
