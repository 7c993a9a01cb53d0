#pragma once

#include "Orvi/DesignSystem/CircleButton.h"

#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>

namespace orvi {

// The colour's spoken name: a palette colour's own name, else "colour_custom" with its hex digits.
QString colourName(uint32_t argb);

// A palette colour on a fan row: a 30-pt disc, or a 26-pt disc in a 3-pt accent ring when chosen.
class PaletteSwatch : public CircleButton {
    Q_OBJECT
  public:
    static constexpr int side = 30;
    static constexpr int chosenSide = 36;

    PaletteSwatch(uint32_t argb, bool chosen, std::function<void()> pick, QWidget* parent = nullptr);

    bool chosen() const { return chosen_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    uint32_t argb_;
    bool chosen_;
};

// No colour at all (a clear box): a checkered disc, chosen like a palette swatch.
class NoBoxSwatch : public CircleButton {
    Q_OBJECT
  public:
    NoBoxSwatch(bool chosen, const QString& labelKey, std::function<void()> pick, QWidget* parent = nullptr);

    bool chosen() const { return chosen_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    bool chosen_;
};

// A free palette slot: a white disc in a dashed ring that opens more colours.
class EmptyFanSwatch : public CircleButton {
    Q_OBJECT
  public:
    explicit EmptyFanSwatch(std::function<void()> action, QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent* event) override;
};

// A rainbow disc, 32 pt across, holding the current colour, opaque, inside a 3-pt rainbow ring.
// It takes no tap of its own: callers place it in a button.
class RainbowSwatch : public QWidget {
    Q_OBJECT
  public:
    static constexpr int side = 32;

    explicit RainbowSwatch(std::optional<uint32_t> current, QWidget* parent = nullptr);

    const std::optional<uint32_t>& current() const { return current_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    std::optional<uint32_t> current_;
};

} // namespace orvi
