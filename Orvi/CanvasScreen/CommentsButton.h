#pragma once

#include <QAbstractButton>

#include <cstdint>
#include <functional>

class QVariantAnimation;

namespace orvi {

// The round button that opens the note's comment thread: a speech icon on a disc, the number of new
// comments on a badge (a dot when there are only old ones), muted when the user may only read, and
// a ring that flashes and fades whenever the number of new comments grows. Identifier
// "canvas.comments".
class CommentsButton : public QAbstractButton {
    Q_OBJECT
  public:
    static constexpr int side = 52;
    // The badge reaches this far beyond the disc's top trailing corner.
    static constexpr int overhang = 4;

    explicit CommentsButton(std::function<void()> action, QWidget* parent = nullptr);

    void showCounts(int64_t total, int64_t unseen, bool readOnly);
    // How lit the new-comment ring is: 1 as the count grows, fading to 0.
    double pulse() const { return pulse_; }
    // The badge's text: the count up to 99, then "99+"; empty for none.
    static QString badgeText(int64_t unseen);

  protected:
    bool hitButton(const QPoint& position) const override;
    void paintEvent(QPaintEvent* event) override;

  private:
    QRectF disc() const;

    int64_t total_ = 0;
    int64_t unseen_ = 0;
    bool readOnly_ = false;
    bool shown_ = false;
    double pulse_ = 0;
    QVariantAnimation* fading_;
};

} // namespace orvi
