#pragma once

#include "Orvi/DesignSystem/OrviIcon.h"

#include <QWidget>

#include <functional>
#include <optional>

class QLineEdit;
class QToolButton;
class QLabel;

namespace orvi {

class OrviText;

// The labelled text field: an optional leading icon, the input (masked for a password unless it is
// made visible), a visibility toggle for passwords, and a help or error message under it. Focus,
// visibility and the messages belong to the caller, which sets them again when they change.
class OrviTextField : public QWidget {
    Q_OBJECT
  public:
    struct SecureEntry {
        bool visible = false;
        std::function<void()> toggle; // the caller flips `visible`
    };

    OrviTextField(const QString& placeholderKey, std::optional<OrviIcon> icon, const QString& identifier,
                  QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);
    void setHelper(std::optional<QString> helper);
    void setError(std::optional<QString> error);
    void setSecure(std::optional<SecureEntry> secure);
    void setFocused(bool focused);

    QLineEdit* input() const { return input_; }
    // The border as drawn now: its colour and width in points.
    uint32_t borderColour() const;
    int borderWidth() const;
    // The shown message (the error before the help), or none.
    std::optional<QString> message() const;

  Q_SIGNALS:
    // The user edited the text.
    void textEdited(const QString& text);

  protected:
    void changeEvent(QEvent* event) override;

  private:
    class Row;
    void refresh();

    Row* row_;
    QLabel* icon_ = nullptr;
    std::optional<OrviIcon> iconName_;
    QLineEdit* input_;
    QToolButton* toggle_;
    OrviText* message_;
    std::optional<QString> helper_;
    std::optional<QString> error_;
    std::optional<SecureEntry> secure_;
    bool focused_ = false;
};

// The grab handle at the top of a sheet: a 24 x 4 pt capsule 10 pt below the top. Touches pass
// through it.
class SheetGrabber : public QWidget {
    Q_OBJECT
  public:
    explicit SheetGrabber(QWidget* parent = nullptr);
    QSize sizeHint() const override { return {24, 14}; }

  protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace orvi
