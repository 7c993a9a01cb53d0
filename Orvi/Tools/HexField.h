#pragma once

#include <QLineEdit>

#include <cstdint>
#include <functional>
#include <optional>

namespace orvi {

// The colour as "#" and six hex digits in a 112 × 36 capsule. While it is edited the text is the
// user's, outlined green while valid and red otherwise, and every valid six-digit entry is
// reported, opaque; otherwise, and once editing ends, it shows the current colour ("picker.hex").
class HexField : public QLineEdit {
    Q_OBJECT
  public:
    static constexpr int fieldWidth = 112;
    static constexpr int fieldHeight = 36;

    explicit HexField(std::function<void(uint32_t)> onTyped, QWidget* parent = nullptr);

    void setArgb(uint32_t argb);
    bool focused() const { return focused_; }
    // The outline drawn now: none while not edited, else green or red.
    std::optional<uint32_t> stroke() const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

  private:
    void edited(const QString& text);

    std::function<void(uint32_t)> onTyped_;
    uint32_t argb_ = 0xFF000000;
    bool focused_ = false;
};

} // namespace orvi
