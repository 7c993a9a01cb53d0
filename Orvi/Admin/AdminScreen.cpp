#include "Orvi/Admin/AdminScreen.h"

#include "Orvi/Admin/AdminPersonRow.h"
#include "Orvi/Admin/AdminQuestionCard.h"
#include "Orvi/Admin/AdminSummaryCards.h"
#include "Orvi/DesignSystem/OrviBackButton.h"
#include "Orvi/DesignSystem/OrviButton.h"
#include "Orvi/DesignSystem/OrviHeader.h"
#include "Orvi/DesignSystem/OrviLayout.h"
#include "Orvi/DesignSystem/OrviSpinner.h"
#include "Orvi/DesignSystem/OrviTextField.h"
#include "Orvi/DesignSystem/OrviTextStyle.h"
#include "OrviPlatform/Resources/Localization.h"
#include "OrviPlatform/UI/Accessibility.h"
#include "OrviPlatform/UI/HeldWork.h"
#include "OrviPlatform/UI/LazyColumn.h"
#include "OrviPlatform/UI/PullToRefresh.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

namespace orvi {

AdminScreen::AdminScreen(std::unique_ptr<AdminModel> model, std::function<void()> back, QWidget* parent)
    : QWidget(parent), model_(std::move(model)), back_(std::move(back)) {
    layout::prepareScreen(this, "route.admin");
    build();
    follow(model_.get(), this, [this] { refresh(); });
}

AdminScreen::~AdminScreen() {
    // The loads and the pulled reload end while the screen, which follows the model, is whole.
    tasks_.end();
    endHeldWork(*this);
}

void AdminScreen::build() {
    auto* stack = layout::column(this);
    stack->addLayout(
        titledHeader(new OrviBackButton("admin.back", OrviColour::text, [this] { back_(); }),
                     headerTitle(localized("admin_title"), OrviTextStyle::headlineMedium, OrviColour::text)));

    scroll_ = new QScrollArea;
    // Rows stand 4 points above and below and 16 in from the sides.
    auto* content = new QWidget;
    auto* rows = layout::column(content, 8);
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
    auto* failureLines = layout::column(failure_, 4);
    failureLines->addWidget(layout::plainText(localized("admin_failed"), OrviTextStyle::bodyMedium,
                                              ThemeColour::fixed(OrviColour::error)));
    auto* retry = new OrviTextAction("common_try_again", [this] { tasks_.start(model_->load()); });
    accessibility::setIdentifier(retry, "admin.retry");
    failureLines->addWidget(retry, 0, Qt::AlignLeft);
    rows->addWidget(failure_);
    nobody_ = layout::plainText(localized("admin_nobody"), OrviTextStyle::bodyMedium,
                                ThemeColour::fixed(OrviColour::muted));
    accessibility::setIdentifier(nobody_, "admin.nobody");
    rows->addWidget(nobody_);

    people_ = new LazyColumn(scroll_, 8);
    rows->addWidget(people_);

    loadMore_ = new OrviTextAction("admin_load_more", [this] { tasks_.start(model_->loadMore()); });
    accessibility::setIdentifier(loadMore_, "admin.load-more");
    rows->addWidget(loadMore_, 0, Qt::AlignLeft);
    rows->addStretch(1);

    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    content->setAutoFillBackground(false);
    scroll_->setWidget(content);
    scroll_->viewport()->setAutoFillBackground(false);
    auto* spinner = new OrviSpinner(28, QColor::fromRgba(OrviColour::accent));
    accessibility::setIdentifier(spinner, "admin.refreshing");
    stack->addWidget(spinner, 0, Qt::AlignHCenter);
    // Tied to the screen: it goes with it.
    pull_ = new PullToRefresh(scroll_, spinner, [this] { return model_->load(); });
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

std::string AdminScreen::Entry::key() const {
    // Each field with its length before it, so that no two entries read alike.
    std::string key;
    const auto add = [&key](std::string_view field) {
        key += std::to_string(field.size());
        key += ':';
        key += field;
    };
    add(person.id.rawValue);
    add(person.displayName);
    add(person.email ? "@" + *person.email : "");
    add(person.role ? std::to_string(int(*person.role)) : "");
    add(question ? (question->admin ? "give" : "take") : "");
    return key;
}

QWidget* AdminScreen::makeEntry(const Entry& entry) {
    if (!entry.question) {
        return new AdminPersonRow(entry.person, [this, person = entry.person] { model_->askRole(person); });
    }
    auto* card = new AdminQuestionCard(entry.person.displayName, entry.question->admin,
                                       {.cancel = [this] { model_->setQuestion(std::nullopt); },
                                        // Runs to its end: the screen's going waits for it.
                                        .confirm = [this] { tasks_.start(model_->confirm()); }});
    card->setWorking(model_->working());
    return card;
}

void AdminScreen::refreshPeople() {
    const auto& question = model_->question();
    entries_.clear();
    entries_.reserve(model_->people().size());
    std::vector<std::string> keys;
    keys.reserve(model_->people().size());
    for (const AdminPerson& person : model_->people()) {
        std::optional<AdminQuestion> asked;
        if (question && question->id == person.id) {
            asked = question;
        }
        entries_.push_back({person, asked});
        keys.push_back(entries_.back().key());
    }
    people_->setRows(keys, [this](std::size_t index) { return makeEntry(entries_[index]); });
    for (std::size_t index = 0; index < entries_.size(); ++index) {
        if (entries_[index].question && people_->built(index)) {
            static_cast<AdminQuestionCard*>(people_->built(index))->setWorking(model_->working());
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
    tasks_.start(model_->load());
}

void AdminScreen::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (!isVisible()) {
        shown_ = false;
    }
}

} // namespace orvi
