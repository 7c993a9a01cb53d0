#pragma once

#include <string>
#include <string_view>

// The keys under which the usage service counts and measures.
namespace orvi {

namespace UsageCounter {

inline constexpr std::string_view appSeconds = "app_seconds";
inline constexpr std::string_view sessions = "sessions";
inline constexpr std::string_view notesCreated = "notes_created";
inline constexpr std::string_view notesPosted = "notes_posted";
inline constexpr std::string_view notesAbandoned = "notes_abandoned";
inline constexpr std::string_view strokes = "strokes";
inline constexpr std::string_view undo = "undo";
inline constexpr std::string_view redo = "redo";
inline constexpr std::string_view clear = "clear";
inline constexpr std::string_view fillUses = "fill_uses";
inline constexpr std::string_view fillRecolours = "fill_recolours";
inline constexpr std::string_view stickers = "stickers";
inline constexpr std::string_view photoStarts = "photo_starts";
inline constexpr std::string_view selfieStarts = "selfie_starts";
inline constexpr std::string_view textUses = "text_uses";
inline constexpr std::string_view paletteEdits = "palette_edits";
inline constexpr std::string_view historyOpens = "history_opens";
inline constexpr std::string_view historyEdits = "history_edits";
inline constexpr std::string_view liveSessions = "live_sessions";
inline constexpr std::string_view liveSeconds = "live_seconds";
inline constexpr std::string_view livePeers = "live_peers";
inline constexpr std::string_view liveLinkDirect = "live_link_direct";
inline constexpr std::string_view liveLinkTurn = "live_link_turn";
inline constexpr std::string_view liveLinkFailed = "live_link_failed";
inline constexpr std::string_view notesOpened = "notes_opened";
inline constexpr std::string_view widgetTaps = "widget_taps";
inline constexpr std::string_view notificationOpens = "notification_opens";

// Keys built from a user-visible name: "tool." + the name lower-cased, every character other than
// a-z and 0-9 turned into "_", cut to 24 characters, "other" when empty.
std::string tool(std::string_view name);
std::string brush(std::string_view name);
std::string font(std::string_view name);

} // namespace UsageCounter

// Gauges keep the day's highest reading.
namespace UsageGauge {

inline constexpr std::string_view lastNoteCreatedAt = "last_note_created_at";
inline constexpr std::string_view notesTotal = "notes_total";
inline constexpr std::string_view mostRevisionsOnANote = "most_revisions_on_a_note";
inline constexpr std::string_view longestStreak = "longest_streak";
inline constexpr std::string_view largestGroup = "largest_group";

} // namespace UsageGauge

} // namespace orvi
