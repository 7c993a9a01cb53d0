#pragma once

#include "Orvi/Conversations/EarlierPicture.h"
#include "OrviCore/Canvas/HistorySwipe.h"

#include <QSizeF>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orvi {

// The numbers of sliding a note card towards the other column to scrub back through its earlier
// pictures: where the face stands, how far the swipe has come, which picture it has reached and
// whether letting go opens the history. The card travels its width and the 12 points between the
// columns. Pure: the card view keeps one and animates what it says.
struct NoteCardSwipe {
    static constexpr double columnGap = 12;

    GridColumn column = GridColumn::left;
    double width = 1; // the card's, never below 1
    double offset = 0;
    bool passed = false; // at or past the opening threshold

    double travel() const { return width + columnGap; }
    double progress() const;
    // Follows the finger; true when the threshold has just been crossed outward, the moment a
    // selection tick plays for a note that has a history.
    bool follow(double translation);
    // Whether letting go at `velocity` opens the history of a note at `currentSequence`.
    bool opens(double velocity, int64_t currentSequence) const;
    // Where the face goes when the swipe opens: fully aside, towards the other column.
    double openedOffset() const;

    // The picture reached at `progress` among the current one and `earlier` ones: 0 is the current.
    static int64_t position(double progress, size_t earlier);
    // The revision the history opens at: the current one at position 0, else that earlier picture's.
    static std::optional<std::string> revisionAt(double progress, const std::vector<EarlierPicture>& earlier,
                                                 const std::optional<std::string>& currentRevision);
    // The size earlier pictures are decoded at: twice the card's points at its 3 : 4 shape.
    static QSizeF decodeSize(double width);
};

} // namespace orvi
