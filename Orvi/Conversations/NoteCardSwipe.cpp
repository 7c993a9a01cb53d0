#include "Orvi/Conversations/NoteCardSwipe.h"

#include <algorithm>

namespace orvi {

double NoteCardSwipe::progress() const {
    return HistorySwipe::progress(offset, column, travel());
}

bool NoteCardSwipe::follow(double translation) {
    offset = HistorySwipe::offset(translation, column, HistorySwipe::rubberBand, travel());
    const bool past = progress() >= HistorySwipe::openAt;
    const bool crossed = past && !passed;
    passed = past;
    return crossed;
}

bool NoteCardSwipe::opens(double velocity, int64_t currentSequence) const {
    return currentSequence >= 1 && HistorySwipe::opens(progress(), velocity, column, HistorySwipe::fling);
}

double NoteCardSwipe::openedOffset() const {
    return HistorySwipe::direction(column) * travel();
}

int64_t NoteCardSwipe::position(double progress, size_t earlier) {
    return HistorySwipe::scrubIndex(progress, static_cast<int64_t>(earlier) + 1);
}

std::optional<std::string> NoteCardSwipe::revisionAt(double progress,
                                                     const std::vector<EarlierPicture>& earlier,
                                                     const std::optional<std::string>& currentRevision) {
    const int64_t at = position(progress, earlier.size());
    if (at == 0) {
        return currentRevision;
    }
    return earlier[static_cast<size_t>(at - 1)].revisionId;
}

QSizeF NoteCardSwipe::decodeSize(double width) {
    const double side = std::max(1.0, width);
    return {2 * side, 8.0 / 3.0 * side};
}

} // namespace orvi
