#include "Orvi/Canvas/Model/PaintMarks.h"

#include "OrviCore/Drawing/ResolvedStyles.h"
#include "OrviCore/Fill/FillPainting.h"

namespace orvi {

void paintMarks(DrawingContext& context, std::span<const Mark> marks, const Pictures& pictures,
                const std::function<bool(const Mark&)>& include, const CanvasGeometry::Box& paper,
                double cornerRadius) {
    context.save();
    context.addRoundedRect({paper.left, paper.top, paper.width, paper.height}, cornerRadius);
    context.clipToPath();
    const std::vector<Mark> resolved = resolvedStyles({marks.begin(), marks.end()});
    const std::span<const Mark> all(resolved);
    for (size_t i = 0; i < all.size(); ++i) {
        if (include && !include(all[i])) {
            continue;
        }
        context.save();
        context.translate(paper.left, paper.top);
        FillRaster::paintMark(context, all[i], all.first(i), pictures, paper.width, paper.height);
        context.restore();
    }
    context.restore();
}

} // namespace orvi
