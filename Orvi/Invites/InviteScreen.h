#pragma once

#include "Orvi/Invites/InviteModel.h"
#include "OrviPlatform/Concurrency/TaskScope.h"

#include <QWidget>

#include <functional>
#include <memory>

class QStackedLayout;

namespace orvi {

class InvitationQR;
class OrviMascotView;
class OrviSecondaryButton;
class OrviText;

// Where a person makes a personal invitation link: a friend or partner choice unless they have a
// partner already, then the link as a QR code with how long it works, a copy button and the share
// sheet. Everything follows the model; the screen keeps only whether the link was copied.
class InviteScreen : public QWidget {
    Q_OBJECT
  public:
    InviteScreen(std::unique_ptr<InviteModel> model, std::function<void()> back, QWidget* parent = nullptr);

    // Puts the link on the clipboard as a URL; nothing without a link.
    void copyLink();

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    QWidget* makeChoosePane();
    QWidget* makeCreatedPane();
    QWidget* choiceCard(RelationshipType type);
    void choose(RelationshipType type);
    void refresh();

    std::unique_ptr<InviteModel> model_;
    std::function<void()> back_;
    bool copied_ = false;
    QStackedLayout* panes_ = nullptr;
    QWidget* checking_ = nullptr;
    QWidget* choosePane_ = nullptr;
    QWidget* createdPane_ = nullptr;
    OrviMascotView* friendMascot_ = nullptr;
    OrviMascotView* partnerMascot_ = nullptr;
    OrviText* title_ = nullptr;
    OrviText* helper_ = nullptr;
    InvitationQR* qr_ = nullptr;
    OrviText* expiry_ = nullptr;
    OrviText* failure_ = nullptr;
    QWidget* retry_ = nullptr;
    OrviSecondaryButton* copy_ = nullptr;
    QWidget* share_ = nullptr;
    QWidget* sharePlaceholder_ = nullptr;
    TaskScope tasks_;
};

} // namespace orvi
