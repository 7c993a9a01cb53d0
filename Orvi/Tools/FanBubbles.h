#pragma once

#include "Orvi/DesignSystem/CircleButton.h"
#include "OrviCore/Drawing/ImageFrame.h"
#include "OrviCore/Drawing/RevisionEnums.h"
#include "OrviCore/Drawing/Shapes.h"

#include <QImage>

#include <functional>
#include <optional>
#include <string_view>

namespace orvi {

// The case name of a text face, as identifiers and the "font_" keys carry it.
std::string_view fontCaseName(RevisionWire::TextFont face);

// A round chooser of the fan's bubble rows: a face over the dark fill under a ring, 3 pt accent when
// marked, else 1 pt idle.
class FanBubble : public CircleButton {
    Q_OBJECT
  public:
    static constexpr int side = 44;

    FanBubble(double diameter, bool ringed, bool selected, std::function<void()> pick,
              QWidget* parent = nullptr);

    bool selected() const { return selected_; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    // The bubble's face inside its circle.
    virtual void paintFace(QPainter& painter, const QRectF& circle) = 0;

  private:
    bool ringed_;
    bool selected_;
};

// A text face's sample on the fonts row: 15 pt in the middle, 12 pt elsewhere.
class FontBubble : public FanBubble {
    Q_OBJECT
  public:
    FontBubble(RevisionWire::TextFont face, double diameter, bool centred, bool selected,
               std::function<void()> pick, QWidget* parent = nullptr);

  protected:
    void paintFace(QPainter& painter, const QRectF& circle) override;

  private:
    RevisionWire::TextFont face_;
    bool centred_;
};

// The outline of a shape kind.
class ShapeKindBubble : public FanBubble {
    Q_OBJECT
  public:
    ShapeKindBubble(ShapeKind kind, bool selected, std::function<void()> pick, QWidget* parent = nullptr);

  protected:
    void paintFace(QPainter& painter, const QRectF& circle) override;

  private:
    ShapeKind kind_;
};

// A sample of a picture frame's border around an empty square, or an X for no border.
class FrameStyleBubble : public FanBubble {
    Q_OBJECT
  public:
    // `name` is plain text as stored or written; it is never read as markup.
    FrameStyleBubble(std::optional<ImageFrame> frame, const QString& name, const QString& id, bool selected,
                     std::function<void()> pick, QWidget* parent = nullptr);

  protected:
    void paintFace(QPainter& painter, const QRectF& circle) override;

  private:
    std::optional<ImageFrame> frame_;
    QImage sample_; // the border as drawn for the current size and scale
};

} // namespace orvi
