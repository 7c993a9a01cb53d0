#pragma once

#include "Orvi/DesignSystem/OrviColours.h"
#include "Orvi/Domain/DomainError.h"
#include "Orvi/Domain/Relationship.h"
#include "Orvi/Services/ContactsWorking.h"

#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>

class QVBoxLayout;

namespace orvi {

// The rows of the contacts list, each built whole from what it shows; the screen replaces a row's
// content when that changes. Display names are shown as plain text.
namespace contacts {

// Content on a continuous rounded rectangle of `fill` at `opacity`, padded by `padding`, the
// column `items` stacks leading, `spacing` apart.
class Card : public QWidget {
    Q_OBJECT
  public:
    Card(qreal radius, uint32_t fill, double opacity, QMargins padding, int spacing,
         QWidget* parent = nullptr);
    QVBoxLayout* items() const { return items_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    qreal radius_;
    uint32_t fill_;
    double opacity_;
    QVBoxLayout* items_;
};

// What a person card shows besides the person.
struct PersonState {
    // "common_working", "contacts_wants_partner" or "contacts_proposal_sent"; none shows the
    // partner mark for a partner.
    std::optional<QString> statusKey;
    bool proposed = false;       // the person proposed to the user
    bool proposalButtons = true; // the proposal answers take taps
};

QWidget* nowFriendsCard(const MadeConnection& friendship, std::function<void()> draw,
                        std::function<void()> notNow);
QWidget* errorRow(const DomainError& error);
QWidget* sectionTitle(const QString& key);
QWidget* requestCard(const PendingRequest& request, bool accepting, bool enabled,
                     std::function<void()> decline, std::function<void()> accept);
QWidget* waitingRow(const QString& text, std::function<void()> cancel);
QWidget* placeholderRow();
QWidget* emptyState();
// The person's card without its swipe actions.
QWidget* personCard(const Relationship& person, const PersonState& state, std::function<void()> open,
                    std::function<void()> notNow, std::function<void()> bePartners);
// `remove` asks about removing the person, else about proposing to them.
QWidget* questionCard(const Relationship& person, bool remove, std::function<void()> cancel,
                      std::function<void()> confirm);

} // namespace contacts

} // namespace orvi
