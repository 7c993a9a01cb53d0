#pragma once

#include <string>

namespace orvi {

// A live comment shown for a moment beside its author on the canvas.
struct CommentBubble {
    std::string commentID;
    std::string text;
    friend bool operator==(const CommentBubble&, const CommentBubble&) = default;
};

} // namespace orvi
