#include "Orvi/Tools/RowReorder.h"

namespace orvi {

int64_t rowReorder::dropIndex(std::span<const double> heights, int64_t dragged, double spacing,
                              double dragBy) {
    double top = 0;
    double movedCentre = 0;
    for (size_t index = 0; index < heights.size(); ++index) {
        if (int64_t(index) == dragged) {
            movedCentre = top + heights[index] / 2 + dragBy;
        }
        top += heights[index] + spacing;
    }
    int64_t target = 0;
    top = 0;
    for (size_t index = 0; index < heights.size(); ++index) {
        if (int64_t(index) != dragged && top + heights[index] / 2 < movedCentre) {
            ++target;
        }
        top += heights[index] + spacing;
    }
    return target;
}

double rowReorder::offset(int64_t index, int64_t dragged, int64_t target, double shift, double dragBy) {
    if (dragged < 0) {
        return 0;
    }
    if (index == dragged) {
        return dragBy;
    }
    if (index > dragged && index <= target) {
        return -shift;
    }
    if (index < dragged && index >= target) {
        return shift;
    }
    return 0;
}

rowReorder::Landing rowReorder::landing(int64_t dragged, int64_t target, int64_t separator) {
    // The separator's index once the dragged row is taken out and put back at the target.
    const int64_t without = dragged < separator ? separator - 1 : separator;
    const int64_t line = target <= without ? without + 1 : without;
    return {line < target ? target - 1 : target, target < line};
}

} // namespace orvi
