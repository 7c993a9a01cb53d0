#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

class QAbstractButton;
class QVariantAnimation;

namespace orvi {

// A layer over a whole host widget that follows the host's size. Dismissing it runs `onDismiss` once
// and destroys the layer with its content.
class Overlay : public QWidget {
    Q_OBJECT
  public:
    Overlay(QWidget* host, std::function<void()> onDismiss);
    void dismiss();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    virtual void layoutContent() = 0;
    // Sheets and covers rise from the bottom edge when they appear and sink when dismissed, at once
    // under Reduce Motion; `presentationOffset` is how far below its place the content is drawn.
    void slideIn();
    int presentationOffset() const { return presentationOffset_; }

  private:
    void slide(int from, int to, std::function<void()> finished);

    std::function<void()> onDismiss_;
    QPointer<QWidget> focusBefore_;
    bool dismissed_ = false;
    bool slides_ = false;
    int presentationOffset_ = 0;
    QPointer<QVariantAnimation> slide_;
};

// A sheet rising from the bottom over a dimmed host. Dragging it down by a quarter of its height, or
// tapping the dimmed area, dismisses it; a shorter drag lets it spring back. `grabber`, when given, is
// shown at its top.
class Sheet : public Overlay {
    Q_OBJECT
  public:
    Sheet(QWidget* host, QWidget* content, QWidget* grabber, std::function<void()> onDismiss);
    QWidget* panel() const { return panel_; }
    // At the large detent the sheet rises to the top safe-area edge whatever its content asks for.
    void setLargeDetent(bool large);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void layoutContent() override;

  private:
    QWidget* panel_;
    QSize maskedSize_;
    bool large_ = false;
    double dragStart_ = -1;
    int offset_ = 0;
};

// A cover that fills the host; `onDismiss` runs when it goes.
class FullScreenCover : public Overlay {
    Q_OBJECT
  public:
    FullScreenCover(QWidget* host, QWidget* content, std::function<void()> onDismiss);

  protected:
    void layoutContent() override;

  private:
    QWidget* content_;
};

// A dark alert: a title, an optional message and its buttons over a dimmed host. Any button
// dismisses it after running its action.
class Alert : public Overlay {
    Q_OBJECT
  public:
    enum class Role { standard, cancel, destructive };
    struct Button {
        QString title;
        QString identifier;
        Role role = Role::standard;
        std::function<void()> action;
    };
    Alert(QWidget* host, const QString& title, const QString& message, std::vector<Button> buttons);
    // What Return answers, and where the focus starts: the first plain button, else the cancel one;
    // never a destructive one.
    QAbstractButton* defaultButton() const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void layoutContent() override;

  private:
    QWidget* card_;
};

} // namespace orvi
