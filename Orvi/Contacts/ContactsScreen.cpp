#include "Orvi/Contacts/ContactsScreen.h"

#include "Orvi/Contacts/ContactsColumn.h"
#include "Orvi/Contacts/ContactsRows.h"
#include "Orvi/Contacts/SwipeActionsRow.h"
#include "Orvi/DesignSystem/OrviBackButton.h"
#include "Orvi/DesignSystem/OrviHeader.h"
#include "Orvi/DesignSystem/OrviIcon.h"
#include "Orvi/DesignSystem/OrviIconButton.h"
#include "Orvi/DesignSystem/OrviLayout.h"
#include "Orvi/DesignSystem/OrviSpinner.h"
#include "Orvi/DesignSystem/PartnerCelebrationView.h"
#include "Orvi/Domain/InvitationErrorKey.h"
#include "OrviPlatform/Resources/Localization.h"
#include "OrviPlatform/UI/Accessibility.h"
#include "OrviPlatform/UI/HeldWork.h"
#include "OrviPlatform/UI/PullToRefresh.h"
#include "OrviPlatform/UI/UIEnvironment.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

namespace orvi {

namespace {

// One list row, kept for as long as its key is listed; its content is replaced when it shows
// something else.
class KeyedRow : public QWidget {
  public:
    KeyedRow() {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    void show(const QString& signature, const std::function<QWidget*()>& make) {
        if (content_ && signature == signature_) {
            return;
        }
        // Later: the old content may be the one whose button asked for the change.
        if (content_) {
            content_->hide();
            content_->deleteLater();
        }
        signature_ = signature;
        content_ = make();
        layout()->addWidget(content_);
        // Shown now, so that the column measures it before the event loop would show it.
        content_->show();
    }

  private:
    QString signature_;
    QPointer<QWidget> content_;
};

QString text(const std::string& value) {
    return QString::fromStdString(value);
}

QString signatureOf(const Relationship& person) {
    return QStringList{text(person.relationshipId), QString::number(int(person.type)),
                       text(person.peerUserId), text(person.peerDisplayName),
                       QString::number(person.peerHasPartner)}
        .join('\x1f');
}

QString signatureOf(const PendingRequest& request) {
    return QStringList{text(request.requestId), text(request.otherUserId), text(request.otherDisplayName)}
        .join('\x1f');
}

} // namespace

ContactsScreen::ContactsScreen(std::unique_ptr<ContactsModel> model, Actions actions, QWidget* parent)
    : QWidget(parent), model_(std::move(model)), actions_(std::move(actions)) {
    layout::prepareScreen(this, "route.contacts");
    panes_ = new QStackedLayout(this);
    list_ = new QWidget;
    auto* stack = new QVBoxLayout(list_);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    stack->addWidget(makeHeader());
    spinner_ = new OrviSpinner(28, QColor::fromRgba(OrviColour::accent));
    spinner_->hide();
    stack->addWidget(spinner_, 0, Qt::AlignHCenter);
    column_ = new ContactsColumn;
    scroll_ = new QScrollArea;
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setWidget(column_);
    scroll_->viewport()->setAutoFillBackground(false);
    pull_ = new PullToRefresh(
        scroll_, spinner_, [this] { return model_->load(); }, pullDistance);
    stack->addWidget(scroll_, 1);
    panes_->addWidget(list_);
    // The model tells of each stored value; the list is brought up to date once per turn of the
    // event loop, so that it never shows a state between two of them.
    refresh();
    connect(model_.get(), &ObservableObject::changed, this, [this] {
        if (!refreshQueued_) {
            refreshQueued_ = true;
            QTimer::singleShot(0, this, [this] {
                refreshQueued_ = false;
                refresh();
            });
        }
    });
}

ContactsScreen::~ContactsScreen() {
    // The actions and what the rows and the pulled reload hold end while the screen, which follows
    // the model, is whole.
    tasks_.end();
    endHeldWork(*this);
}

QWidget* ContactsScreen::makeHeader() {
    auto* header =
        headerBar(new OrviBackButton("contacts.back", OrviColour::accent, [this] { actions_.back(); }),
                  headerTitle(localized("contacts_title"), OrviTextStyle::titleLarge, OrviColour::text),
                  HeaderTitleWidth::natural, UIEnvironment::shared().safeAreaInsets().right() + 12);
    header->layout()->setSpacing(8);
    // The plus in the ink colour on the accent disc.
    auto* add = new OrviIconButton(OrviIcon::plus, 44, QColor::fromRgba(OrviColour::background),
                                   [this] { actions_.add(); });
    add->setIconSide(22);
    add->setDisc(QColor::fromRgba(OrviColour::accent));
    accessibility::setIdentifier(add, "contacts.add");
    accessibility::setLabel(add, localized("contacts_add"));
    header->layout()->addWidget(add);
    return header;
}

void ContactsScreen::showEvent(QShowEvent*) {
    tasks_.start(model_->load());
}

void ContactsScreen::refresh() {
    if (const std::optional<MadeConnection>& partner = model_->justPartnered()) {
        showCelebration(*partner);
        return;
    }
    if (celebration_) {
        celebration_->deleteLater();
        celebration_ = nullptr;
        celebrated_.reset();
    }
    panes_->setCurrentWidget(list_);

    const ContactsModel& model = *model_;
    const bool anyBusy = model.busy().has_value();
    std::vector<QWidget*> shown;
    if (const std::optional<MadeConnection>& friendship = model.justFriends()) {
        shown.push_back(row("now-friends", text(friendship->userId) + text(friendship->displayName), [&] {
            return contacts::nowFriendsCard(
                *friendship,
                [this, userId = friendship->userId] {
                    model_->setJustFriends(std::nullopt);
                    openRouteTo(userId);
                },
                [this] { model_->setJustFriends(std::nullopt); });
        }));
    }
    if (const std::optional<DomainError>& error = model.error()) {
        shown.push_back(row("error", invitationErrorKey(*error), [&] { return contacts::errorRow(*error); }));
    }
    if (!model.incomingRequests().empty()) {
        shown.push_back(
            row("title.requests", {}, [] { return contacts::sectionTitle("contacts_requests"); }));
        for (const PendingRequest& request : model.incomingRequests()) {
            const bool accepting = model.busy() == request.otherUserId;
            shown.push_back(row("request." + request.requestId,
                                signatureOf(request) + QString::number(accepting) + QString::number(anyBusy),
                                [&] {
                                    return contacts::requestCard(
                                        request, accepting, !anyBusy,
                                        [this, request] { tasks_.start(model_->declineRequest(request)); },
                                        [this, request] { tasks_.start(model_->acceptRequest(request)); });
                                }));
        }
    }
    if (!model.outgoingRequests().empty() || !model.outgoingProposals().empty()) {
        shown.push_back(row("title.sent", {}, [] { return contacts::sectionTitle("contacts_sent"); }));
        const auto waiting = [&](const PendingRequest& sent, bool proposal) {
            const QString name = sent.otherDisplayName.empty() ? localized("contacts_someone_lower")
                                                               : isolatedName(text(sent.otherDisplayName));
            const QString shownText =
                localizedFormat(proposal ? "contacts_waiting_for_proposal" : "contacts_waiting_for", {name});
            shown.push_back(
                row((proposal ? "sent.proposal." : "sent.request.") + sent.requestId, shownText, [&] {
                    return contacts::waitingRow(shownText, [this, sent, proposal] {
                        if (proposal) {
                            tasks_.start(model_->cancelProposal(sent));
                        } else {
                            tasks_.start(model_->cancelRequest(sent));
                        }
                    });
                }));
        };
        for (const PendingRequest& sent : model.outgoingRequests()) {
            waiting(sent, false);
        }
        for (const PendingRequest& sent : model.outgoingProposals()) {
            waiting(sent, true);
        }
    }
    const std::vector<Relationship> people = model.people();
    if (!model.known()) {
        for (int index = 0; index < 4; ++index) {
            shown.push_back(
                row("placeholder." + std::to_string(index), {}, [] { return contacts::placeholderRow(); }));
        }
    } else if (people.empty()) {
        shown.push_back(row("empty", {}, [] { return contacts::emptyState(); }));
    }
    for (const Relationship& person : people) {
        shown.push_back(personRow(person));
    }

    // Rows no longer listed go; the others keep their widgets.
    std::map<std::string, QPointer<QWidget>> kept;
    for (QWidget* each : shown) {
        const std::string key = each->objectName().toStdString();
        kept[key] = each;
        rows_.erase(key);
    }
    for (auto& [key, gone] : rows_) {
        delete gone;
    }
    rows_ = std::move(kept);
    column_->arrange(std::move(shown));
}

QWidget* ContactsScreen::row(const std::string& key, const QString& signature,
                             const std::function<QWidget*()>& make) {
    QPointer<QWidget>& held = rows_[key];
    auto* keyed = static_cast<KeyedRow*>(held.data());
    if (!keyed) {
        keyed = new KeyedRow;
        keyed->setObjectName(QString::fromStdString(key));
        held = keyed;
    }
    keyed->show(signature, make);
    return keyed;
}

QWidget* ContactsScreen::personRow(const Relationship& person) {
    const ContactsModel& model = *model_;
    const std::string& peer = person.peerUserId;
    const std::optional<PendingRequest> proposal = model.incomingProposal(peer);
    contacts::PersonState state;
    if (model.busy() == peer) {
        state.statusKey = "common_working";
    } else if (proposal) {
        state.statusKey = "contacts_wants_partner";
    } else if (model.hasOutgoingProposal(peer)) {
        state.statusKey = "contacts_proposal_sent";
    }
    state.proposed = proposal.has_value();
    state.proposalButtons = !model.busy().has_value();
    const std::optional<ContactsModel::Asking>& asking = model.asking();
    const bool asked = asking && asking->peer == peer;
    const bool remove = asked && asking->question == ContactsModel::Question::remove;
    const bool proposable = model.canPropose(person);
    const QString signature = QStringList{signatureOf(person),
                                          state.statusKey.value_or(QString()),
                                          proposal ? text(proposal->requestId) : QString(),
                                          QString::number(state.proposalButtons),
                                          QString::number(asked),
                                          QString::number(remove),
                                          QString::number(proposable)}
                                  .join('\x1e');
    return row("person." + person.relationshipId, signature, [&]() -> QWidget* {
        if (asked) {
            return contacts::questionCard(
                person, remove, [this] { model_->setAsking(std::nullopt); },
                [this, peer, remove] {
                    if (remove) {
                        tasks_.start(model_->remove(peer));
                    } else {
                        tasks_.start(model_->propose(peer));
                    }
                });
        }
        const auto ask = [this, peer](ContactsModel::Question question) {
            return [this, peer, question] { model_->setAsking(ContactsModel::Asking{peer, question}); };
        };
        auto* card = contacts::personCard(
            person, state, [this, peer] { openRouteTo(peer); },
            [this, proposal] {
                if (proposal) {
                    tasks_.start(model_->declineProposal(*proposal));
                }
            },
            [this, proposal] {
                if (proposal) {
                    tasks_.start(model_->acceptProposal(*proposal));
                }
            });
        std::optional<SwipeActionsRow::Action> leading;
        if (proposable) {
            leading =
                SwipeActionsRow::Action{localized("contacts_ask_partners"), text("contacts.propose." + peer),
                                        OrviColour::heart, ask(ContactsModel::Question::propose)};
        }
        auto* swiped = new SwipeActionsRow(
            card, std::move(leading),
            SwipeActionsRow::Action{localized("common_delete"), text("contacts.delete." + peer),
                                    OrviColour::error, ask(ContactsModel::Question::remove)});
        accessibility::setActions(swiped,
                                  {{localized("common_delete"), ask(ContactsModel::Question::remove)}});
        return swiped;
    });
}

void ContactsScreen::openRouteTo(const std::string& userId) {
    if (std::optional<Route> route = model_->route(userId)) {
        actions_.open(*route);
    }
}

void ContactsScreen::showCelebration(const MadeConnection& partner) {
    if (!celebration_ || celebrated_ != partner.userId) {
        delete celebration_;
        celebrated_ = partner.userId;
        celebration_ = new PartnerCelebrationView(text(partner.displayName), false, false,
                                                  [this, userId = partner.userId] {
                                                      model_->setJustPartnered(std::nullopt);
                                                      openRouteTo(userId);
                                                  });
        panes_->addWidget(celebration_);
    }
    panes_->setCurrentWidget(celebration_);
}

bool ContactsScreen::refreshing() const {
    return pull_->refreshing();
}

} // namespace orvi
