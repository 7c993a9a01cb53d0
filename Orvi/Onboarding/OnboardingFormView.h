#pragma once

#include <QUrl>
#include <QWidget>

#include <optional>
#include <utility>
#include <vector>

class QBoxLayout;
class QAbstractButton;
class QGraphicsOpacityEffect;
class QVariantAnimation;

namespace orvi {

class Label;
class OnboardingModel;
class OrviMascotView;
class OrviPrimaryButton;
class OrviSecondaryButton;
class OrviText;
class OrviTextAction;
class OrviTextField;
class OrviWordmark;

// The sign-up and sign-in form: it shows the model's state, binds its fields to the model within
// their limits, owns the keyboard focus and sizes the mascot to the room left. Main thread.
class OnboardingFormView : public QWidget {
    Q_OBJECT
  public:
    enum class Field { name, email, password };

    explicit OnboardingFormView(OnboardingModel& model, QWidget* parent = nullptr);
    ~OnboardingFormView() override;

    std::optional<Field> focus() const { return focus_; }
    // Moves the keyboard focus to `field`, or clears it.
    void setFocusedField(std::optional<Field> field);

    // The header makes room for an on-screen keyboard: it shrinks and lets the mascot go only while a
    // field has focus and such a keyboard shows. A desktop without one keeps the form where the pointer
    // put it, instead of moving it from under the click that focused a field. The form follows the
    // platform's input panel; this tells it of one too.
    void keyboardShown(bool shown);

    // How long the header takes to change when it makes room for the keyboard or gives it back.
    static constexpr double focusSeconds = 0.2;

    // The mascot's height: none while a field has focus or when the room left for it is under 72 pt;
    // otherwise the room, at most half the width and at most 240 pt.
    static std::optional<double> mascotHeight(bool fieldFocused, double viewportHeight, double viewportWidth,
                                              double headerHeight, double formHeight);
    // `text` as rich text with the first occurrence of each label linked to its page; a label that
    // does not occur stays plain.
    static QString linkedLegalText(const QString& text, const std::vector<std::pair<QString, QUrl>>& links);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // The header as it is drawn: the wordmark with the space above it, and the mascot, which fades and
    // gives up its space as `presence` goes from 1 to 0.
    struct HeaderLook {
        double wordmark = 52;
        double padding = 24;
        double mascot = 0;
        double presence = 0;
        static HeaderLook between(const HeaderLook& from, const HeaderLook& to, double fraction);
    };

    OrviTextField* makeField(Field field);
    QWidget* makeOtherWays();
    QWidget* makeModeSwitch();
    QWidget* makeShareUsage();
    Label* makeLegalLine();
    void refresh();
    // The header for the focus and the sizes measured; a change of focus eases into it.
    void layoutHeader(bool focusChanged = false);
    // A field has focus and an on-screen keyboard shows.
    bool compact() const { return focus_.has_value() && keyboardShown_; }
    void showHeader(const HeaderLook& look);
    void layoutModeSwitch();
    OrviTextField* field(Field field) const;
    // Clears the focus, then runs the model's action: what every button of the form does.
    void press(void (OnboardingModel::*action)());

    OnboardingModel& model_;
    QMetaObject::Connection focusWatch_;
    std::optional<Field> focus_;
    bool keyboardShown_ = false;
    double viewportHeight_ = 0;
    double viewportWidth_ = 0;
    double formHeight_ = 0;
    HeaderLook shown_;
    // While the header eases from one look to another; its end may move as sizes are measured.
    QVariantAnimation* headerAnimation_ = nullptr;
    HeaderLook animatedFrom_;
    HeaderLook animatedTo_;

    QWidget* viewport_ = nullptr;
    QWidget* header_ = nullptr;
    OrviWordmark* wordmark_ = nullptr;
    QWidget* mascotSpace_ = nullptr;
    OrviMascotView* mascot_ = nullptr;
    QGraphicsOpacityEffect* mascotOpacity_ = nullptr;
    QWidget* form_ = nullptr;
    OrviText* title_ = nullptr;
    OrviText* subtitle_ = nullptr;
    OrviTextField* name_ = nullptr;
    OrviTextField* email_ = nullptr;
    OrviTextField* password_ = nullptr;
    QWidget* forgotPassword_ = nullptr;
    OrviTextAction* forgotPasswordAction_ = nullptr;
    QWidget* resetSentLine_ = nullptr;
    OrviText* resetSent_ = nullptr;
    QWidget* errorLine_ = nullptr;
    OrviText* error_ = nullptr;
    OrviPrimaryButton* submit_ = nullptr;
    QWidget* otherWays_ = nullptr;
    OrviSecondaryButton* apple_ = nullptr;
    OrviSecondaryButton* google_ = nullptr;
    QWidget* modeSwitch_ = nullptr;
    QBoxLayout* modeSwitchLayout_ = nullptr;
    OrviText* modePrompt_ = nullptr;
    OrviTextAction* modeAction_ = nullptr;
    QAbstractButton* shareUsage_ = nullptr;
    Label* shareUsageBox_ = nullptr;
    OrviText* shareUsageText_ = nullptr;
};

} // namespace orvi
