#pragma once

#include "OrviCore/Json/Json.h"
#include "OrviCore/Streaks/Streak.h"
#include "OrviCore/Support/RawValues.h"

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace orvi {

// The note whose picture a conversation's widget shows.
struct ShownNote {
    std::string noteId;
    bool byMe = false; // drawn by the signed-in user
    friend bool operator==(const ShownNote&, const ShownNote&) = default;
};

// What the app hands the widget in the shared folder: everything the widget may show, for one account.
struct WidgetProjection {
    struct Conversation {
        enum class Kind { partner, friend_, group };
        enum class Problem { offline, unavailable, gone };

        std::string id;
        std::string title;
        Kind kind = Kind::friend_;
        std::optional<ShownNote> shown;
        // A plain file name inside the pictures folder.
        std::optional<std::string> picture;
        int64_t pictureVersion = 0;
        // Absent while the conversation's data has not been loaded.
        std::optional<int64_t> updatedAt;
        std::optional<Problem> problem;
        std::optional<Streak> streak;

        friend bool operator==(const Conversation&, const Conversation&) = default;
    };

    struct WriteError {
        enum class Kind { fileSystem, encoding };
        Kind kind;
        std::string message;
        std::error_code code; // for fileSystem
        friend bool operator==(const WriteError&, const WriteError&) = default;
    };

    static constexpr std::string_view fileName = "widget-projection.json";
    static constexpr std::string_view picturesFolder = "widget-pictures";

    std::string accountId;
    std::vector<Conversation> conversations;
    std::optional<std::string> linkKey;

    // Creates the folder when needed and replaces the file in one step.
    std::expected<void, WriteError> write(const std::filesystem::path& folder) const;
    // None when the file is missing, unreadable, malformed or, when an account is given, another
    // account's.
    static std::optional<WidgetProjection> read(const std::filesystem::path& folder,
                                                const std::optional<std::string>& account);
    // Removes the file and the pictures folder; anything missing is passed over.
    static void erase(const std::filesystem::path& folder);

    std::optional<Conversation> conversation(std::string_view id) const;
    // The partner's conversation, else the first one.
    std::optional<Conversation> suggested() const;

    // Fails only for a picture name that is not a plain file name.
    json::Result<json::Value> toJson() const;
    static json::Result<WidgetProjection> fromJson(const json::Value& value);

    friend bool operator==(const WidgetProjection&, const WidgetProjection&) = default;
};

template <> struct RawValues<WidgetProjection::Conversation::Kind> {
    static constexpr std::array<std::string_view, 3> values{"partner", "friend", "group"};
};

template <> struct RawValues<WidgetProjection::Conversation::Problem> {
    static constexpr std::array<std::string_view, 3> values{"offline", "unavailable", "gone"};
};

// A change to a conversation that the writer collected since the last projection.
struct WidgetChange {
    std::string noteId;
    bool isNewNote = false;
    bool byMe = false;
    bool collaborative = false;
    friend bool operator==(const WidgetChange&, const WidgetChange&) = default;
};

// The note a conversation's widget shows after its newest change: it follows other people's drawing,
// and the user's own new notes only while it already shows the user's work.
std::optional<std::string> decideWidgetNote(const std::optional<ShownNote>& shown,
                                            const std::optional<WidgetChange>& change);

// True for a name that stays inside its folder when joined to it: not empty, not "." or "..", and
// without "/" or NUL.
bool isPlainFileName(std::string_view name);

} // namespace orvi
