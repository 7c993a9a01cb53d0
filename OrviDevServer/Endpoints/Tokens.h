#pragma once

#include "OrviDevServer/HTTP/HTTPResponse.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Bearer tokens the server hands out (invitations, uploads): random, URL-safe, and kept only as
// their digest, so a copy of the database holds none that works.
namespace orvi::devserver {

std::string newToken();
// SHA-256 as 64 lower-case hexadecimal digits.
std::string sha256Hex(std::string_view bytes);
bool isSHA256Hex(std::string_view text);

// Whether an invitation link still holds: 410 "INVITATION_REVOKED" or "INVITATION_EXPIRED" when not.
std::optional<HTTPResponse> refuseClosedLink(std::optional<int64_t> revokedAt, int64_t expiresAt,
                                             int64_t now);
// The refusal of a token that opens nothing.
HTTPResponse invalidInvitation();

} // namespace orvi::devserver
