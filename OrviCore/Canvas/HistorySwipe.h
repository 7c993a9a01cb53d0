#pragma once

#include <cstdint>

namespace orvi {

// The column a note card stands in; a left card travels right and a right card left.
enum class GridColumn { left, right };

// The arithmetic of dragging a note card towards the other column to scrub and open its history.
// Lengths are screen points, velocities points per second.
namespace HistorySwipe {

inline constexpr double axisLock = 10;
inline constexpr double rubberBand = 8;
inline constexpr double longScrubEnd = 0.9;
inline constexpr double openAt = 0.4;
inline constexpr double fling = 1200;

// +1 for a left card, -1 for a right one.
double direction(GridColumn column);
// The card's displacement: the drag clamped to the limit, or a short rubber band the wrong way.
double offset(double translation, GridColumn column, double rubberBand, double limit);
// The distance from the card's place to its mirror image in the other column, at least 1.
double maxTravel(double cardLeft, double screenWidth, double cardWidth);
double progress(double translation, GridColumn column, double maxTravel);
// The progress at which scrubbing reaches the oldest picture.
double scrubEnd(int64_t count);
// The picture to show: 0 is the newest, count - 1 the oldest.
int64_t scrubIndex(double progress, int64_t count);
bool opens(double progress, double velocity, GridColumn column, double fling);
// Opacity of the revealed earlier picture.
double revealAlpha(double progress);

} // namespace HistorySwipe

} // namespace orvi
