#pragma once

#include <cstdint>
#include <span>

namespace orvi {

// How the colour sheet's lists reorder their rows by dragging: rows of known heights stacked with a
// gap, one separator between the items in use and the rest.
namespace rowReorder {

// The index the dragged row takes among the others once moved by `dragBy`: the number of other rows
// whose centre lies strictly above its moved centre. The caller passes a dragged index inside the list.
int64_t dropIndex(std::span<const double> heights, int64_t dragged, double spacing, double dragBy);

// How far row `index` stands from its place while row `dragged` is moved by `dragBy` towards
// `target`: the dragged row follows the finger, the rows it passes make room by `shift`.
double offset(int64_t index, int64_t dragged, int64_t target, double shift, double dragBy);

// Where a dropped item lands: its position among the items and whether it lands before the
// separator.
struct Landing {
    int64_t to;
    bool active;
    friend bool operator==(const Landing&, const Landing&) = default;
};
// The row at `dragged` dropped at `target` in a list whose separator row stands at `separator`.
Landing landing(int64_t dragged, int64_t target, int64_t separator);

} // namespace rowReorder

} // namespace orvi
