#pragma once

#include "Orvi/Invites/JoinPreviewModel.h"
#include "OrviPlatform/Concurrency/TaskScope.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

namespace orvi {

// A group invitation before joining: the group's picture, name and member count, what stands in
// the way, and one button that joins, opens the group for a member, or leads back. A problem with
// the invitation itself replaces the group by a card. The group's picture is decoded once per file,
// off the main thread. Everything else follows the model.
class JoinPreviewScreen : public QWidget {
    Q_OBJECT
  public:
    JoinPreviewScreen(std::unique_ptr<JoinPreviewModel> model, std::function<void()> decline,
                      std::function<void(EntityID<ConversationKind>)> open, QWidget* parent = nullptr);

    JoinPreviewModel* model() const { return model_.get(); }

    // The decoded group picture; null while none is decoded.
    const QImage& picture() const { return picture_; }

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    QString layoutKey() const;
    void refresh();
    QWidget* makeChecking();
    QWidget* makeProblem(JoinProblem problem);
    QWidget* makePreview();
    void primaryAction();
    QCoro::Task<> decodePicture(std::filesystem::path file);

    std::unique_ptr<JoinPreviewModel> model_;
    std::function<void()> decline_;
    std::function<void(EntityID<ConversationKind>)> open_;
    std::optional<EntityID<ConversationKind>> seenJoined_;
    QString shownKey_;
    QPointer<QWidget> content_;
    std::optional<std::filesystem::path> decodedFile_;
    QImage picture_;
    TaskScope tasks_;
};

} // namespace orvi
