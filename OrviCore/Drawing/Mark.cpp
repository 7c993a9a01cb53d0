#include "OrviCore/Drawing/Mark.h"

#include <algorithm>
#include <type_traits>

namespace orvi {

namespace {

// The payloads that `accessor` finds, in list order.
template <class Accessor> auto collect(const std::vector<Mark>& marks, Accessor accessor) {
    std::vector<std::remove_cvref_t<decltype(*accessor(std::declval<const Mark&>()))>> result;
    for (const Mark& mark : marks) {
        if (const auto* payload = accessor(mark)) {
            result.push_back(*payload);
        }
    }
    return result;
}

} // namespace

std::vector<Mark> Mark::sequence(std::vector<Stroke> strokes, std::vector<Sticker> stickers,
                                 std::vector<Fill> fills, std::vector<StyleEdit> styles,
                                 const std::vector<EditKind>& order) {
    const auto counted = [&order](EditKind kind, size_t size) {
        return static_cast<size_t>(std::ranges::count(order, kind)) == size;
    };
    std::vector<Mark> marks;
    marks.reserve(strokes.size() + stickers.size() + fills.size() + styles.size());
    if (!order.empty() && counted(EditKind::stroke, strokes.size()) &&
        counted(EditKind::sticker, stickers.size()) && counted(EditKind::fill, fills.size()) &&
        counted(EditKind::style, styles.size())) {
        size_t nextStroke = 0, nextSticker = 0, nextFill = 0, nextStyle = 0;
        for (const EditKind kind : order) {
            switch (kind) {
            case EditKind::stroke:
                marks.push_back(ink(std::move(strokes[nextStroke++])));
                break;
            case EditKind::sticker:
                marks.push_back(image(std::move(stickers[nextSticker++])));
                break;
            case EditKind::fill:
                marks.push_back(fill(std::move(fills[nextFill++])));
                break;
            case EditKind::style:
                marks.push_back(restyle(std::move(styles[nextStyle++])));
                break;
            }
        }
        return marks;
    }
    for (Sticker& sticker : stickers) {
        marks.push_back(image(std::move(sticker)));
    }
    for (Fill& filled : fills) {
        marks.push_back(fill(std::move(filled)));
    }
    for (Stroke& stroke : strokes) {
        marks.push_back(ink(std::move(stroke)));
    }
    for (StyleEdit& edit : styles) {
        marks.push_back(restyle(std::move(edit)));
    }
    return marks;
}

std::vector<Stroke> strokes(const std::vector<Mark>& marks) {
    return collect(marks, [](const Mark& mark) { return mark.ink(); });
}

std::vector<Sticker> stickers(const std::vector<Mark>& marks) {
    return collect(marks, [](const Mark& mark) { return mark.image(); });
}

std::vector<Fill> fills(const std::vector<Mark>& marks) {
    return collect(marks, [](const Mark& mark) { return mark.fill(); });
}

std::vector<StyleEdit> styles(const std::vector<Mark>& marks) {
    return collect(marks, [](const Mark& mark) { return mark.restyle(); });
}

std::vector<EditKind> order(const std::vector<Mark>& marks) {
    std::vector<EditKind> kinds;
    kinds.reserve(marks.size());
    for (const Mark& mark : marks) {
        kinds.push_back(mark.kind());
    }
    return kinds;
}

} // namespace orvi
