#pragma once

#include "Orvi/Tools/DrawingPacks.h"

#include <QImage>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>

class QScrollArea;

namespace orvi {

// Where the paper-style grid's rows stand in a space of W × H: three columns 12 pt apart, each row a
// square sample over a 20-pt name; when not every row fits, the samples shrink (to 56 pt at most)
// so more rows show and the grid scrolls row by row.
struct PaperGridLayout {
    static constexpr double gap = 12;
    static constexpr double nameBand = 24;
    static constexpr int columns = 3;

    int64_t rows;    // at least 1
    int64_t visible; // rows shown at once
    double column;
    double rowHeight;
    double sample;
    double scrollHeight;
    bool scrolls;

    static PaperGridLayout of(int64_t styles, double width, double height);
};

// Paper textures rendered once per style, version and paper colour.
class PaperTextures {
  public:
    static constexpr int pixels = 240;
    // The base colour alone for a plain style or when the renderer gives nothing.
    const QImage& texture(const PaperPreset& style, uint32_t paper);

  private:
    std::map<std::tuple<std::string, uint32_t, uint32_t>, QImage> images_;
};

// The paper styles of the catalog as samples on the paper colour, three to a row with their names,
// the chosen one outlined; a tap hands the choice to the host, the back button leaves.
class PaperStyleGrid : public QWidget {
    Q_OBJECT
  public:
    // `choose` gets none for a style of kind "plain".
    PaperStyleGrid(std::shared_ptr<DrawingPacks> packs, uint32_t paper, std::optional<std::string> chosen,
                   std::function<void(std::optional<std::string>)> choose, std::function<void()> back,
                   QWidget* parent = nullptr);

    void setChosen(std::optional<std::string> chosen);
    const PaperGridLayout& gridLayout() const { return layout_; }

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    void rebuild();

    std::shared_ptr<DrawingPacks> packs_;
    uint32_t paper_;
    std::optional<std::string> chosen_;
    std::function<void(std::optional<std::string>)> choose_;
    PaperTextures textures_;
    PaperGridLayout layout_{};
    QScrollArea* scroll_ = nullptr;
};

} // namespace orvi
