#pragma once

// Random revision messages for round trips: every field kind, present and absent optionals, empty
// and unknown-numbered values, negative zero, non-ASCII text. Deterministic for a given seed.

#include "OrviCore/Wire/RevisionDelta.h"

#include <random>
#include <string>

namespace orvi::RevisionWire {

class RevisionSamples {
  public:
    explicit RevisionSamples(uint32_t seed) : rng_(seed) {}

    RevisionDelta delta() {
        RevisionDelta delta{number(9),
                            chance() ? std::optional(CanvasAspectRatio{number(5000), number(5000)})
                                     : std::nullopt,
                            {},
                            {}};
        for (uint32_t i = number(8); i > 0; --i) {
            delta.operations.push_back(operation());
        }
        for (uint32_t i = number(3); i > 0; --i) {
            delta.brushRecipesJson.push_back(text());
        }
        return delta;
    }

    Operation operation() {
        switch (number(6)) {
        case 0:
            return {stroke()};
        case 1:
            return {image()};
        case 2:
            return {TextOperation{text(), text(), text(), text(), number(20), colour(), maybe(colour()),
                                  maybe(point()), real(), real(), real()}};
        case 3:
            return {fill()};
        case 4:
            return {StyleOperation{text(), text(), text(), text(), colour()}};
        case 5:
            return {ShapeOperation{text(), text(), text(), number(8), colour(), real(), real(),
                                   maybe(point()), real(), real(), real()}};
        default:
            return {};
        }
    }

    StrokeOperation stroke(uint32_t pointCount) {
        StrokeOperation stroke{text(), text(), text(),    number(16), colour(),
                               real(), {},     number(4), {},         number(3)};
        for (uint32_t i = 0; i < pointCount; ++i) {
            stroke.points.push_back(point());
        }
        for (uint32_t i = number(6); i > 0; --i) {
            stroke.glitterColorsArgb.push_back(colour());
        }
        return stroke;
    }

    StrokeOperation stroke() { return stroke(number(70)); }

    ImageOperation image() {
        return {text(),     text(),         text(),
                number(40), maybe(point()), real(),
                real(),     real(),         maybe(ImageFrame{maybe(colour()), real(), real(), number(6)})};
    }

    FillOperation fill() {
        FillOperation fill{text(),       text(),    text(),   number(1537),
                           number(1537), number(3), colour(), std::nullopt};
        std::vector<uint8_t> bytes(number(300));
        for (uint8_t& byte : bytes) {
            byte = static_cast<uint8_t>(number(256));
        }
        switch (number(3)) {
        case 0:
            fill.geometry = FillOperation::ContourDeltas{bytes};
            break;
        case 1:
            fill.geometry = FillOperation::PackedMask{bytes};
            break;
        default:
            break;
        }
        return fill;
    }

    Point point() { return {real(), real(), maybe(unitReal()), maybe(number(100000))}; }

  private:
    uint32_t number(uint32_t below) { return std::uniform_int_distribution<uint32_t>(0, below - 1)(rng_); }
    bool chance() { return number(2) == 0; }
    template <class T> std::optional<T> maybe(T value) {
        return chance() ? std::optional(value) : std::nullopt;
    }
    uint32_t colour() { return chance() ? 0 : std::uniform_int_distribution<uint32_t>()(rng_); }
    float unitReal() { return std::uniform_real_distribution<float>(0, 1)(rng_); }
    float real() {
        static constexpr float specials[] = {0.0f, -0.0f, 1.5f, 1e-30f, 3.4e38f, -2.0f};
        return chance() ? specials[number(6)] : std::uniform_real_distribution<float>(-2, 2)(rng_);
    }
    std::string text() {
        static const std::string texts[] = {"", "s1", "user-7", "caf\u00E9 \u2713 \U0001F600",
                                            std::string(200, 'x')};
        return texts[number(5)];
    }

    std::mt19937 rng_;
};

} // namespace orvi::RevisionWire
