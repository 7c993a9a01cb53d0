#pragma once

#include "OrviPlatform/UI/FrameClock.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace orvi {

class Label;
class OrviPrimaryButton;
class OrviText;
class ScaleFadeEffect;

// The moment two people have just become partners: the mascot on a soft glow, a title naming the
// partner with the word for partners highlighted, and one button that continues. What continuing
// does, and whether it is under way or failed, is the owner's. When first shown the content fades in
// over 0.3 s, easing out, and grows from 0.94 to its full size; under Reduce Motion it only fades.
class PartnerCelebrationView : public QWidget {
    Q_OBJECT
  public:
    static constexpr double entranceSeconds = 0.3;
    static constexpr double entranceScale = 0.94;

    PartnerCelebrationView(const QString& name, bool opening, bool failed, std::function<void()> proceed,
                           QWidget* parent = nullptr, FrameClock& clock = FrameClock::system());
    ~PartnerCelebrationView() override;

    void setOpening(bool opening, bool failed);
    bool shown() const { return shown_; }
    // How far the content has come in: its scale and opacity (1 and 1 at rest).
    double contentScale() const;
    double contentOpacity() const;

    // The title's three runs: the format's text before the highlighted word, the word, and the
    // text after it. The name is plain text: a marker character in it is dropped, so it cannot
    // split the title.
    struct TitleRuns {
        QString before;
        QString highlighted;
        QString after;
        friend bool operator==(const TitleRuns&, const TitleRuns&) = default;
    };
    static TitleRuns titleRuns(const QString& format, const QString& name, const QString& highlighted);

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void enter(double timestamp);
    void present(double fraction);

    FrameClock& clock_;
    bool shown_ = false;
    // The scale the entrance starts from, fixed when it starts.
    double fromScale_ = entranceScale;
    std::optional<double> startedAt_;
    std::unique_ptr<FrameLink> entrance_;
    QWidget* content_;
    ScaleFadeEffect* effect_;
    OrviText* subtitle_;
    OrviPrimaryButton* button_;
};

} // namespace orvi
