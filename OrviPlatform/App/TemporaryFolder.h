#pragma once

#include <QString>

namespace orvi {

// The process's temporary folder: "tmp" in the app's cache folder ($XDG_CACHE_HOME/orvi/tmp), made
// on first use for the user alone (0700), never the shared /tmp, where other users could see or
// plant files. Its path even when it cannot be made: what is written there then fails plainly.
QString temporaryFolder();

} // namespace orvi
