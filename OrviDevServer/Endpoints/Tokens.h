#pragma once

#include <string>
#include <string_view>

// Bearer tokens the server hands out (invitations, uploads): random, URL-safe, and kept only as
// their digest, so a copy of the database holds none that works.
namespace orvi::devserver {

std::string newToken();
// SHA-256 as 64 lower-case hexadecimal digits.
std::string sha256Hex(std::string_view bytes);
bool isSHA256Hex(std::string_view text);

} // namespace orvi::devserver
