#include "OrviCore/Drawing/ResolvedStyles.h"

#include "MarkFixtures.h"

#include <gtest/gtest.h>

using namespace orvi;
using fixtures::fill;
using fixtures::restyle;
using fixtures::sticker;
using fixtures::stroke;

namespace {
constexpr uint32_t red = 0xFFFF0000;
constexpr uint32_t green = 0xFF00FF00;
constexpr uint32_t blue = 0xFF0000FF;

Mark ink(const std::string& id, uint32_t argb, DrawingTool tool = DrawingTool::pen) {
    return Mark::ink(*stroke(id, {}, tool, argb));
}
Mark style(const std::string& id, const std::string& target, uint32_t argb) {
    return Mark::restyle(*restyle(id, target, argb));
}
Stroke glitter(const std::string& id) {
    return *Stroke::make(id, "u", "d", DrawingTool::glitter, red, 0.02f, {}, 2, {0xFFFF0000, 0xFF112233}, {});
}
} // namespace

TEST(ResolvedStyles, ListsWithoutRestylesAreUnchanged) {
    const std::vector<Mark> marks{Mark::ink(glitter("g")), Mark::image(*sticker("k")), ink("a", red)};
    EXPECT_EQ(resolvedStyles(marks), marks);
    EXPECT_TRUE(resolvedStyles({}).empty());
}

TEST(ResolvedStyles, Cases) {
    const struct {
        const char* what;
        std::vector<Mark> marks;
        std::vector<Mark> painted;
    } cases[] = {
        {"the last restyle wins",
         {ink("A", red), style("1", "A", blue), style("2", "A", green)},
         {ink("A", green)}},
        {"a restyle before its target applies", {style("1", "A", blue), ink("A", red)}, {ink("A", blue)}},
        {"an eraser keeps its colour",
         {ink("E", red, DrawingTool::eraser), style("1", "E", blue)},
         {ink("E", red, DrawingTool::eraser)}},
        {"a fill-tool stroke keeps its colour",
         {ink("F", red, DrawingTool::fill), style("1", "F", blue)},
         {ink("F", red, DrawingTool::fill)}},
        {"a glitter stroke restyled loses its sparkles",
         {Mark::ink(glitter("G")), style("1", "G", blue)},
         {Mark::ink(glitter("G").withColor(blue))}},
        {"a glitter stroke restyled to its own colour keeps them",
         {Mark::ink(glitter("G")), style("1", "G", red)},
         {Mark::ink(glitter("G"))}},
        {"stickers are never recoloured",
         {Mark::image(*sticker("K")), style("1", "K", blue)},
         {Mark::image(*sticker("K"))}},
        {"an unknown target changes nothing", {ink("A", red), style("1", "B", blue)}, {ink("A", red)}},
        {"a fill is recoloured, its mask kept",
         {Mark::fill(*fill("P", 3, 3, {true, false, true}, red)), style("1", "P", blue)},
         {Mark::fill(*fill("P", 3, 3, {true, false, true}, blue))}},
        {"a stroke and a fill of one id both take it",
         {ink("X", red), Mark::fill(*fill("X", 1, 1, {true}, red)), style("1", "X", green)},
         {ink("X", green), Mark::fill(*fill("X", 1, 1, {true}, green))}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(resolvedStyles(c.marks), c.painted) << c.what;
        EXPECT_EQ(resolvedStyles(resolvedStyles(c.marks)), c.painted) << c.what << " (twice)";
    }
}
