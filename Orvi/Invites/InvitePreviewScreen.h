#pragma once

#include "Orvi/Invites/InvitePreviewModel.h"
#include "OrviPlatform/Concurrency/TaskScope.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>

class QVBoxLayout;

namespace orvi {

class PartnerCelebrationView;

// What an opened friend or partner invitation offers, before anything is accepted: who invites and
// what accepting makes the two, the acceptance, and then a drawing for the new contact or, for new
// partners, the celebration. Everything follows the model.
class InvitePreviewScreen : public QWidget {
    Q_OBJECT
  public:
    struct Actions {
        std::function<void()> done;
        // Always given a canonical lower-case user id.
        std::function<void(std::string userId)> drawWith;
        std::function<void(EntityID<ConversationKind>)> openConversation;
    };

    InvitePreviewScreen(std::unique_ptr<InvitePreviewModel> model, Actions actions,
                        QWidget* parent = nullptr);
    ~InvitePreviewScreen() override;

    InvitePreviewModel* model() const { return model_.get(); }

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    // Which layout shows; the layout is made again only when it changes.
    QString layoutKey() const;
    void refresh();
    QWidget* makeColumn();
    void addChecking(QVBoxLayout* items);
    void addProblem(QVBoxLayout* items);
    void addPreview(QVBoxLayout* items);
    void addConnected(QVBoxLayout* items);
    void addDrawButton(QVBoxLayout* items, const std::string& userId);
    QCoro::Task<> celebrationContinue();

    std::unique_ptr<InvitePreviewModel> model_;
    Actions actions_;
    QString shownKey_;
    QPointer<QWidget> content_;
    QPointer<PartnerCelebrationView> celebration_;
    TaskScope tasks_;
};

} // namespace orvi
