#pragma once

#include <string>

namespace orvi {

// The user and device stamped into every mark a canvas creates.
struct CanvasAuthor {
    std::string userID;
    std::string deviceID;

    // For canvases opened without an enrolled session (the fixture launch modes).
    static CanvasAuthor placeholder() {
        return {"00000000-0000-4000-8000-00000000000a", "00000000-0000-4000-8000-00000000000d"};
    }

    friend bool operator==(const CanvasAuthor&, const CanvasAuthor&) = default;
};

} // namespace orvi
