#pragma once

#include "Orvi/Store/SQLite/SQLiteConnection.h"
#include "OrviDevServer/Routing/Call.h"

#include <optional>
#include <string>

// What a person's leaving ends: a member removed from a group or leaving it, two people no longer
// connected, an account deleted.
namespace orvi::devserver {

// Ends the user's place in the live sessions of the conversation (of every conversation when none is
// named): its devices leave them and its open live invitations there are cancelled, so that nobody
// signals it; once committed its room sockets close and the rooms hear that it left.
SQLiteResult<void> endLivePresence(Call& call, const std::string& userId,
                                   const std::optional<std::string>& conversationId);

// Before the user's account goes: its devices' pending revisions go too, and once the account's
// removal is committed, so does every object whose rows went with it (its pictures, those pending
// revisions, the revisions of a group that goes with it).
SQLiteResult<void> removeObjectsOf(Call& call, const std::string& userId);

// Before the user's account goes: each group it owns passes to its longest-standing admin, else its
// longest-standing member; a group with nobody else left is deleted. Every group it is in has its
// membership version raised.
SQLiteResult<void> handOverGroupsOf(SQLiteConnection& database, const std::string& userId, int64_t now);

} // namespace orvi::devserver
