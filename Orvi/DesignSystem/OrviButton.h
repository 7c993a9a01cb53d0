#pragma once

#include "Orvi/DesignSystem/OrviColours.h"
#include "Orvi/DesignSystem/OrviTextStyle.h"

#include <QAbstractButton>
#include <QPixmap>
#include <QPointer>

#include <functional>
#include <optional>

class QVariantAnimation;

namespace orvi {

// What the shared button body draws for one kind of button in its current state.
struct ButtonLook {
    std::optional<uint32_t> fill; // none: no background
    double fillOpacity = 1;
    uint32_t foreground = 0;
    double foregroundOpacity = 1;
    std::optional<uint32_t> border; // 1 pt, inside the shape, never dimmed
    uint32_t spinnerTint = 0;
    int minimumHeight = 56; // never shorter than the title's line
    int horizontalPadding = 24;
    OrviTextStyle titleStyle = OrviTextStyle::labelLarge;
    int imageSize = 22;    // the leading image's square
    int imageSpacing = 10; // between the leading image or spinner and the title
};

// The body the design system's buttons share: a title key shown on one line in its look's style,
// `labelLarge` unless given, at the size its view tree shows (shrinking to 60 % before it would be cut), a
// leading image or, while loading, a spinner in its place, a continuous rounded shape that is the tappable
// area, and the press style (75 % opacity while held). Loading disables the button; so does a disabled
// surrounding view.
class OrviButton : public QAbstractButton {
    Q_OBJECT
  public:
    OrviButton(const QString& titleKey, std::function<void()> action, QWidget* parent = nullptr);

    // The title, and with it what assistive technologies read.
    void setText(const QString& title);
    void setLoading(bool loading);
    bool loading() const { return loading_; }
    void setImage(const QPixmap& image);
    bool showsSpinner() const { return loading_; }
    bool showsImage() const { return !loading_ && !image_.isNull(); }
    virtual qreal cornerRadius() const = 0;
    virtual ButtonLook look() const = 0;
    // The opacity the press style gives the whole button now.
    double pressOpacity() const { return isDown() ? 0.75 : 1; }
    // How far the title is scaled down to stay on one line (1 when it fits).
    double titleScale() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& position) const override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool interactive() const { return isEnabled() && !loading_; }

  private:
    QPainterPath shape() const;
    QFont titleFont() const;
    double titleWidth() const;
    // The height of a button of that look: its minimum, or the title's line where that is taller.
    int heightFor(const ButtonLook& look) const;
    double leadingWidth() const;

    bool loading_ = false;
    QPixmap image_;
    QPointer<QVariantAnimation> spin_;
    double spinAngle_ = 0;
};

class OrviPrimaryButton : public OrviButton {
    Q_OBJECT
  public:
    OrviPrimaryButton(const QString& titleKey, bool loading, std::optional<qreal> cornerRadius,
                      std::function<void()> action, QWidget* parent = nullptr);
    qreal cornerRadius() const override { return cornerRadius_.value_or(28); }
    ButtonLook look() const override;

  private:
    std::optional<qreal> cornerRadius_;
};

class OrviSecondaryButton : public OrviButton {
    Q_OBJECT
  public:
    OrviSecondaryButton(const QString& titleKey, bool loading, const QPixmap& image, qreal cornerRadius,
                        std::function<void()> action, QWidget* parent = nullptr);
    qreal cornerRadius() const override { return cornerRadius_; }
    ButtonLook look() const override;

  private:
    qreal cornerRadius_;
};

// The confirmation of what cannot be undone: white on the error colour, a capsule at its minimum
// height.
class OrviDestructiveButton : public OrviButton {
    Q_OBJECT
  public:
    OrviDestructiveButton(const QString& titleKey, std::function<void()> action, QWidget* parent = nullptr);
    qreal cornerRadius() const override { return 28; }
    ButtonLook look() const override;
};

// A 1-point outline of the given radius around a title in the text colour, with a leading image
// when one is given; as wide as it may be and at least 56 high. A disabled one dims its title.
class OrviOutlinedButton : public OrviButton {
    Q_OBJECT
  public:
    OrviOutlinedButton(const QString& titleKey, const QPixmap& image, qreal cornerRadius,
                       std::function<void()> action, QWidget* parent = nullptr);
    qreal cornerRadius() const override { return cornerRadius_; }
    ButtonLook look() const override;

  private:
    qreal cornerRadius_;
};

// How tall a pill is at least, its title's style, and the square of its leading image with the room
// beside it.
struct PillSize {
    int minimumHeight = 36;
    OrviTextStyle style = OrviTextStyle::labelLarge;
    int imageSize = 22;
    int imageSpacing = 10;
};

// A capsule that hugs its title, 18 points at either side, with a leading image when one is set:
// outlined in the accent around an accent title, filled with the accent under an `onAccent` title,
// or filled with the surface under a title in the text colour. A disabled outlined pill takes the
// outline colour and a dimmed title; a disabled filled one is drawn at 40 %.
class OrviPillButton : public OrviButton {
    Q_OBJECT
  public:
    enum class Style { outlined, filled, surface };

    OrviPillButton(const QString& titleKey, Style style, PillSize size, std::function<void()> action,
                   QWidget* parent = nullptr);
    qreal cornerRadius() const override { return height() / 2.0; }
    ButtonLook look() const override;

  private:
    Style style_;
    PillSize size_;
};

// How tall a text action is at least, the room it keeps at either side of its title, and the title's
// style.
struct TextActionSize {
    int minimumHeight = 48;
    int horizontalPadding = 12;
    OrviTextStyle style = OrviTextStyle::labelLarge;
};

// A text-only action in the accent colour, or in `colour`. A disabled one is drawn in `disabled`, or
// in its own colour dimmed when none is given.
class OrviTextAction : public OrviButton {
    Q_OBJECT
  public:
    OrviTextAction(const QString& titleKey, std::function<void()> action, QWidget* parent = nullptr);
    OrviTextAction(const QString& titleKey, uint32_t colour, std::optional<ThemeColour> disabled,
                   TextActionSize size, std::function<void()> action, QWidget* parent = nullptr);
    qreal cornerRadius() const override { return 0; }
    ButtonLook look() const override;

  private:
    uint32_t colour_;
    std::optional<ThemeColour> disabled_;
    TextActionSize size_;
};

// A text-only action in the error colour, for one that ends or deletes something: signing out, deleting
// the account.
class OrviDestructiveTextAction : public OrviTextAction {
    Q_OBJECT
  public:
    OrviDestructiveTextAction(const QString& titleKey, std::function<void()> action, TextActionSize size = {},
                              QWidget* parent = nullptr);
};

} // namespace orvi
