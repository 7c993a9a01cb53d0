#pragma once

#include "OrviCore/Widget/WidgetProjection.h"

#include <filesystem>
#include <optional>
#include <string>
#include <type_traits>
#include <variant>

namespace orvi {

// What the widget shows for the conversation it was set to.
class WidgetDisplay {
  public:
    // No data yet, with the reason when known.
    struct SettingUp {
        std::optional<WidgetProjection::Conversation::Problem> problem;
        friend bool operator==(const SettingUp&, const SettingUp&) = default;
    };
    // The conversation has nothing to show.
    struct Empty {
        std::string title;
        friend bool operator==(const Empty&, const Empty&) = default;
    };
    struct Picture {
        std::string conversationId;
        std::string noteId;
        std::filesystem::path file;
        int64_t version;
        friend bool operator==(const Picture&, const Picture&) = default;
    };
    // No conversation chosen, or no projection.
    struct Unconfigured {
        friend bool operator==(const Unconfigured&, const Unconfigured&) = default;
    };
    // No longer available to this account.
    struct Gone {
        friend bool operator==(const Gone&, const Gone&) = default;
    };
    using Case = std::variant<SettingUp, Empty, Picture, Unconfigured, Gone>;

    template <class C>
    requires std::is_constructible_v<Case, C> WidgetDisplay(C value) : value_(std::move(value)) {}

    static WidgetDisplay of(const std::optional<std::string>& conversationId,
                            const std::optional<WidgetProjection>& projection,
                            const std::filesystem::path& folder);

    const Case& value() const { return value_; }
    template <class C> const C* as() const { return std::get_if<C>(&value_); }

    friend bool operator==(const WidgetDisplay&, const WidgetDisplay&) = default;

  private:
    Case value_;
};

} // namespace orvi
