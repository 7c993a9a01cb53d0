#pragma once

#include "Orvi/Settings/ActiveLinksModel.h"
#include "OrviPlatform/Concurrency/TaskScope.h"
#include "OrviPlatform/UI/HeldWork.h"

#include <QWidget>

#include <memory>
#include <optional>
#include <string>

namespace orvi {

class OrviMenu;

// The person's active invitation links as cards: each with its kind, how many joined and how long
// it works, its QR code on demand, copy, share and, from its menu, revoke after a confirmation.
// The section starts no load of its own. Main thread.
class ActiveLinksSection : public QWidget, public HeldWork {
    Q_OBJECT
  public:
    explicit ActiveLinksSection(ActiveLinksModel& model, QWidget* parent = nullptr);
    void endWork() override { tasks_.end(); }

    const std::optional<std::string>& expanded() const { return expanded_; }
    const std::optional<std::string>& copied() const { return copied_; }
    // The menu of the link's card, for the more-options control and its tests.
    OrviMenu* moreMenu(const std::string& invitationId);
    void toggleQR(const std::string& invitationId);
    void copy(const InvitationSummary& link);
    void askRevoke(const std::string& invitationId);

  private:
    QWidget* card(const InvitationSummary& link);
    void rebuild();

    ActiveLinksModel& model_;
    std::optional<std::string> expanded_;
    std::optional<std::string> copied_;
    std::optional<std::string> revoking_;
    QWidget* content_ = nullptr;
    TaskScope tasks_;
};

} // namespace orvi
