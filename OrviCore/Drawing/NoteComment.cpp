#include "OrviCore/Drawing/NoteComment.h"

#include "OrviCore/Drawing/CaseNames.h"

namespace orvi {

namespace {
constexpr std::array<std::string_view, allCommentStates.size()> rawValues{"live", "captured", "queued",
                                                                          "blocked", "saved"};
} // namespace

std::string_view rawValue(CommentState state) {
    return rawValues[static_cast<size_t>(state)];
}

std::optional<CommentState> commentStateNamed(std::string_view raw) {
    return caseNamed(allCommentStates, raw, [](CommentState state) { return rawValue(state); });
}

} // namespace orvi
