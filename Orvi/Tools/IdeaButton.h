#pragma once

#include <QAbstractButton>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>

class QVariantAnimation;

namespace orvi {

// The capsule over the drawing that offers an idea: a die and the idea shown, or an invitation to
// roll. A tap asks for a roll; each new reel runs through the slot like a slot machine slowing down,
// the die changing face at every step, and stops on its last idea. Identifier "canvas.idea".
class IdeaButton : public QAbstractButton {
    Q_OBJECT
  public:
    static constexpr int minimumHeight = 40;

    IdeaButton(QStringList reel, std::function<void()> roll, QWidget* parent = nullptr);

    // A new reel from the screen; a reel other than the last starts a run, cancelling the one running.
    void setReel(QStringList reel);

    const std::optional<QString>& shown() const { return shown_; }
    int64_t face() const { return face_; }
    int64_t turns() const { return turns_; }
    // The pause after the step at `position`, in milliseconds: 70, 85, 105, then 135.
    static int pauseAfter(int position);
    // How far the newest idea has slid into the slot: 1 at rest, from 0 at each step of a reel.
    double slid() const { return slid_; }

    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void run();
    void step(int64_t run, int position);
    void slide();
    static QString slotText(const std::optional<QString>& shown);
    QString slotText() const { return slotText(shown_); }

    QStringList reel_;
    std::optional<QString> shown_;
    std::optional<QString> leaving_; // the idea sliding out while the next slides in
    double slid_ = 1;
    QVariantAnimation* sliding_ = nullptr;
    int64_t face_ = 5;
    int64_t turns_ = 0;
    int64_t run_ = 0;
    double spin_ = 0; // degrees of the die's current turn
    QVariantAnimation* turning_ = nullptr;
};

} // namespace orvi
