#include "OrviCore/Models/WheelItem.h"

#include <algorithm>

namespace orvi {

namespace {

template <class... F> struct Overloaded : F... { using F::operator()...; };

} // namespace

const std::vector<WheelItem>& WheelItem::all() {
    static const std::vector<WheelItem> items = [] {
        std::vector<WheelItem> built;
        for (const DrawingTool tool :
             {DrawingTool::pen, DrawingTool::pencil, DrawingTool::brush, DrawingTool::calligraphy,
              DrawingTool::airbrush, DrawingTool::crayon, DrawingTool::chalk, DrawingTool::neon,
              DrawingTool::rainbow, DrawingTool::watercolour, DrawingTool::glitter, DrawingTool::highlighter,
              DrawingTool::fill, DrawingTool::eraser}) {
            built.push_back(Brush{tool});
        }
        built.insert(built.end(), {Write{}, Image{}, Sticker{}, Shape{}});
        return built;
    }();
    return items;
}

std::string WheelItem::preferenceID() const {
    return std::visit(Overloaded{
                          [](const Brush& brush) {
                              std::string name(rawValue(brush.tool));
                              std::transform(name.begin(), name.end(), name.begin(),
                                             [](char c) { return static_cast<char>(c - 'a' + 'A'); });
                              return "brush:" + name;
                          },
                          [](const Write&) { return std::string("write"); },
                          [](const Image&) { return std::string("image"); },
                          [](const Sticker&) { return std::string("sticker"); },
                          [](const Shape&) { return std::string("shape"); },
                      },
                      value_);
}

} // namespace orvi
