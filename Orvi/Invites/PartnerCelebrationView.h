#pragma once

#include <QString>
#include <QWidget>

#include <functional>

namespace orvi {

class Label;
class OrviPrimaryButton;
class OrviText;

// The moment two people have just become partners: the mascot on a soft glow, a title naming the
// partner with the word for partners highlighted, and one button that continues. What continuing
// does, and whether it is under way or failed, is the owner's. The content fades in when first shown.
class PartnerCelebrationView : public QWidget {
    Q_OBJECT
  public:
    PartnerCelebrationView(const QString& name, bool opening, bool failed, std::function<void()> proceed,
                           QWidget* parent = nullptr);

    void setOpening(bool opening, bool failed);
    bool shown() const { return shown_; }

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
    bool shown_ = false;
    QWidget* content_;
    OrviText* subtitle_;
    OrviPrimaryButton* button_;
};

} // namespace orvi
