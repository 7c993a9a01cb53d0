#pragma once

#include <QWidget>

#include <memory>

namespace orvi {

class CardArrivals;
class PlayedAnimation;
class ScaleFadeEffect;

// Wraps a note card so that it arrives when first shown: invisible, shrunk to 0.88, untouchable and
// unannounced until then, it springs in after the delay the screen's arrivals give it, or shows at
// once when they give none. Under Reduce Motion it shows at once and the counter still counts.
class ConversationNoteArrival : public QWidget {
    Q_OBJECT
  public:
    static constexpr double restingScale = 0.88;
    static constexpr double response = 0.34;
    static constexpr double damping = 0.78;

    ConversationNoteArrival(std::shared_ptr<CardArrivals> arrivals, QWidget* content,
                            QWidget* parent = nullptr);
    ~ConversationNoteArrival() override;

    QWidget* content() const { return content_; }
    bool arrived() const { return arrived_; }

  protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void appear();
    void present(double fraction);

    std::shared_ptr<CardArrivals> arrivals_;
    QWidget* content_;
    ScaleFadeEffect* effect_;
    std::unique_ptr<PlayedAnimation> spring_;
    bool arrived_ = false;
};

} // namespace orvi
