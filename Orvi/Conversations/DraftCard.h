#pragma once

#include "Orvi/Canvas/Ports/NewNotePoster.h"
#include "Orvi/Conversations/InProgress.h"

#include <QAbstractButton>
#include <QImage>

#include <optional>

namespace orvi {

// The conversation's new note drawn here and not sent yet: its thumbnail, "in progress" or
// "posting", and a status line that says it is only on this computer, being sent, or why its post
// failed (then in red, with the retry icon). A tap runs `open`.
class DraftCard : public QAbstractButton {
    Q_OBJECT
  public:
    DraftCard(std::optional<InProgress> draft, bool posting, std::optional<NewNoteFailure> failure,
              std::function<void()> open, QWidget* parent = nullptr);

    void set(std::optional<InProgress> draft, bool posting, std::optional<NewNoteFailure> failure,
             std::function<void()> open);
    const std::optional<QImage>& thumbnail() const { return thumbnail_; }

    static QString titleText(bool posting);
    static QString statusText(bool posting, std::optional<NewNoteFailure> failure);
    // "posting", "saved" or "failed".
    static QString accessibilityState(bool posting, std::optional<NewNoteFailure> failure);

    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    std::optional<InProgress> draft_;
    bool posting_ = false;
    std::optional<NewNoteFailure> failure_;
    std::function<void()> open_;
    std::optional<QImage> thumbnail_;
};

} // namespace orvi
