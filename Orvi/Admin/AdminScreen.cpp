#include "Orvi/Admin/AdminScreen.h"

#include "Orvi/Admin/AdminPersonRow.h"
#include "Orvi/Admin/AdminQuestionCard.h"
#include "Orvi/Admin/AdminSummaryCards.h"
#include "Orvi/DesignSystem/OrviButton.h"
#include "Orvi/DesignSystem/OrviSpinner.h"
#include "Orvi/DesignSystem/OrviTextField.h"
#include "Orvi/DesignSystem/OrviTextStyle.h"
#include "Orvi/Invites/InvitesLayout.h"
#include "Orvi/Settings/SettingsLayout.h"
#include "OrviPlatform/Resources/Localization.h"
#include "OrviPlatform/UI/Accessibility.h"
#include "OrviPlatform/UI/PullToRefresh.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace orvi {

using namespace settings;

AdminScreen::AdminScreen(std::shared_ptr<AdminModel> model, std::function<void()> back, QWidget* parent)
    : QWidget(parent), model_(std::move(model)), back_(std::move(back)) {
    invites::prepareScreen(this, "route.admin");
    build();
    follow(model_.get(), this, [this] { refresh(); });
}

AdminScreen::~AdminScreen() = default;

void AdminScreen::build() {
    auto* stack = column(this);
    auto* header = new QHBoxLayout;
    header->setContentsMargins(8, 8, 8, 0);
    header->setSpacing(4);
    header->addWidget(invites::backButton("admin.back", primary, [this] { back_(); }));
    auto* title =
        new OrviText(localized("admin_title"), OrviTextStyle::headlineMedium, ThemeColour::fixed(primary));
    accessibility::setHeader(title);
    header->addWidget(title);
    header->addStretch(1);
    stack->addLayout(header);

    // Rows stand 4 points above and below and 16 in from the sides.
    auto* content = new QWidget;
    auto* rows = column(content, 8);
    rows->setContentsMargins(16, 4, 16, 4);
    summaryBox_ = new QVBoxLayout;
    summaryBox_->setSpacing(8);
    rows->addLayout(summaryBox_);

    search_ = new OrviTextField("admin_search", OrviIcon::search, "admin.search");
    connect(search_, &OrviTextField::textEdited, this, [this](const QString& text) {
        model_->searchPeople(text.toStdString(), AdminModel::searchDelay);
    });
    rows->addWidget(search_);

    failure_ = new QWidget;
    accessibility::setIdentifier(failure_, "admin.failed");
    auto* failureLines = column(failure_, 4);
    failureLines->addWidget(
        plainText(localized("admin_failed"), OrviTextStyle::bodyMedium, ThemeColour::fixed(destructive)));
    // Not tied to the screen: the load runs to its end.
    auto* retry = new OrviTextAction("common_try_again", [model = model_] { model->load(); });
    accessibility::setIdentifier(retry, "admin.retry");
    failureLines->addWidget(retry, 0, Qt::AlignLeft);
    rows->addWidget(failure_);
    nobody_ = plainText(localized("admin_nobody"), OrviTextStyle::bodyMedium, ThemeColour::fixed(secondary));
    accessibility::setIdentifier(nobody_, "admin.nobody");
    rows->addWidget(nobody_);

    peopleBox_ = new QVBoxLayout;
    peopleBox_->setSpacing(8);
    rows->addLayout(peopleBox_);

    loadMore_ = new OrviTextAction("admin_load_more", [model = model_] { model->loadMore(); });
    accessibility::setIdentifier(loadMore_, "admin.load-more");
    rows->addWidget(loadMore_, 0, Qt::AlignLeft);
    rows->addStretch(1);

    scroll_ = new QScrollArea;
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    content->setAutoFillBackground(false);
    scroll_->setWidget(content);
    scroll_->viewport()->setAutoFillBackground(false);
    auto* spinner = new OrviSpinner(28, QColor::fromRgba(accent));
    accessibility::setIdentifier(spinner, "admin.refreshing");
    stack->addWidget(spinner, 0, Qt::AlignHCenter);
    // Tied to the screen: it goes with it.
    pull_ = new PullToRefresh(scroll_, spinner, [model = model_] { return model->load(); });
    stack->addWidget(scroll_, 1);
}

void AdminScreen::refresh() {
    refreshSummary();
    const QString query = QString::fromStdString(model_->query());
    if (search_->text() != query) {
        search_->setText(query);
    }
    failure_->setVisible(model_->failed());
    nobody_->setVisible(!model_->failed() && !model_->loading() && model_->people().empty());
    refreshPeople();
    loadMore_->setVisible(model_->nextCursor().has_value());
    loadMore_->setEnabled(!model_->loadingMore());
}

void AdminScreen::refreshSummary() {
    if (model_->summary() == shownSummary_) {
        return;
    }
    shownSummary_ = model_->summary();
    while (auto* item = summaryBox_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    if (!shownSummary_) {
        return;
    }
    summaryBox_->addWidget(adminUsersCard(shownSummary_->users));
    if (shownSummary_->usage) {
        summaryBox_->addWidget(adminUsageCard(*shownSummary_->usage));
    }
}

QWidget* AdminScreen::makeEntry(const AdminPerson& person, const std::optional<AdminQuestion>& question) {
    std::weak_ptr<AdminModel> model = model_;
    if (!question) {
        return new AdminPersonRow(person, [model, person] {
            if (auto shown = model.lock()) {
                shown->askRole(person);
            }
        });
    }
    return new AdminQuestionCard(person.displayName, question->admin,
                                 {.cancel =
                                      [model] {
                                          if (auto shown = model.lock()) {
                                              shown->setQuestion(std::nullopt);
                                          }
                                      },
                                  // A button's task runs to its end, also when the screen closes.
                                  .confirm = [model = model_] { model->confirm(); }});
}

void AdminScreen::refreshPeople() {
    const auto& question = model_->question();
    std::unordered_map<std::string, size_t> kept;
    std::vector<QWidget*> before;
    for (size_t index = 0; index < entries_.size(); ++index) {
        kept.emplace(entries_[index].person.id.rawValue, index);
        before.push_back(entries_[index].widget);
    }
    std::vector<Entry> wanted;
    wanted.reserve(model_->people().size());
    for (const AdminPerson& person : model_->people()) {
        std::optional<AdminQuestion> asked;
        if (question && question->id == person.id) {
            asked = question;
        }
        const auto found = kept.find(person.id.rawValue);
        if (found != kept.end()) {
            Entry& old = entries_[found->second];
            if (old.widget && old.person == person && old.question == asked) {
                wanted.push_back(std::exchange(old, {}));
                kept.erase(found);
                continue;
            }
        }
        wanted.push_back({person, asked, makeEntry(person, asked)});
    }
    for (const Entry& unused : entries_) {
        if (unused.widget) {
            peopleBox_->removeWidget(unused.widget);
            // Later: the tap that led here may still be running inside it.
            unused.widget->hide();
            unused.widget->deleteLater();
        }
    }
    // What stays in front keeps its place; only what follows is laid out anew.
    size_t same = 0;
    while (same < before.size() && same < wanted.size() && before[same] == wanted[same].widget) {
        ++same;
    }
    for (size_t index = same; index < wanted.size(); ++index) {
        peopleBox_->removeWidget(wanted[index].widget);
        peopleBox_->addWidget(wanted[index].widget);
        wanted[index].widget->show();
    }
    entries_ = std::move(wanted);
    for (const Entry& entry : entries_) {
        if (entry.question) {
            static_cast<AdminQuestionCard*>(entry.widget)->setWorking(model_->working());
        }
    }
}

bool AdminScreen::refreshing() const {
    return pull_->refreshing();
}

void AdminScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (shown_) {
        return;
    }
    shown_ = true;
    model_->load();
}

void AdminScreen::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (!isVisible()) {
        shown_ = false;
    }
}

} // namespace orvi
