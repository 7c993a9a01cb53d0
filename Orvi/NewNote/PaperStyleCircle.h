#pragma once

#include "Orvi/DesignSystem/CircleButton.h"
#include "Orvi/Tools/PaperStyleGrid.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace orvi {

class DrawingPacks;

// A round button showing a paper style of the packs as a sample on a paper colour; none is the
// plain style. Identifier "new-note.paper-style".
class PaperStyleCircle : public CircleButton {
    Q_OBJECT
  public:
    PaperStyleCircle(std::shared_ptr<DrawingPacks> packs, int size, std::function<void()> action,
                     QWidget* parent = nullptr);

    void show(uint32_t paper, std::optional<std::string> style);
    uint32_t paper() const { return paper_; }
    const std::optional<std::string>& style() const { return style_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    std::shared_ptr<DrawingPacks> packs_;
    PaperTextures textures_;
    uint32_t paper_ = 0xFF000000;
    std::optional<std::string> style_;
};

} // namespace orvi
