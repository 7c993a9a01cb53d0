#include "Orvi/Groups/NewGroupScreen.h"

#include "Orvi/DesignSystem/ContactAvatar.h"
#include "Orvi/DesignSystem/OrviButton.h"
#include "Orvi/DesignSystem/OrviColours.h"
#include "Orvi/DesignSystem/OrviLayout.h"
#include "Orvi/DesignSystem/OrviMascot.h"
#include "Orvi/DesignSystem/OrviTextField.h"
#include "Orvi/DesignSystem/OrviTextStyle.h"
#include "Orvi/DesignSystem/PlainButton.h"
#include "Orvi/Groups/DrawPictureView.h"
#include "Orvi/Groups/GroupName.h"
#include "Orvi/Groups/GroupPicture.h"
#include "Orvi/Groups/NewGroupSteps.h"
#include "OrviCore/Colour/ColourPalette.h"
#include "OrviPlatform/PhotoPicker/PhotoPicker.h"
#include "OrviPlatform/Resources/Localization.h"
#include "OrviPlatform/UI/Accessibility.h"
#include "OrviPlatform/UI/HeldWork.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace orvi {

namespace {

// A member row's box: filled accent with a check once chosen, else an outline.
class CheckBox : public QWidget {
  public:
    explicit CheckBox(bool chosen) : chosen_(chosen) { setFixedSize(24, 24); }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
        painter.setPen(QPen(
            chosen_ ? colorFromARGB(OrviColour::accent) : colorFromTheme(OrviColour::dimmedAdaptive), 2));
        painter.setBrush(chosen_ ? colorFromARGB(OrviColour::accent) : Qt::transparent);
        painter.drawRoundedRect(box, 6, 6);
        if (chosen_) {
            const QPixmap check =
                iconImage(OrviIcon::check, colorFromARGB(OrviColour::background), QSize(16, 16));
            painter.drawPixmap(QPointF(4, 4), check);
        }
    }

  private:
    bool chosen_;
};

// Hands the library's photo to the model; a photo that could not be read is dropped without a word. The
// screen's scope holds the task, so the model it owns outlasts it.
QCoro::Task<> pickPhoto(std::shared_ptr<PhotoPicker> picker, NewGroupModel& model,
                        std::function<void()> closed) {
    const PhotoPick picked = co_await picker->pick();
    closed();
    if (picked.outcome == PhotoPick::Outcome::loaded && !picked.data.isEmpty()) {
        auto data = picked.data;
        co_await model.importPicture(std::move(data));
    }
}

} // namespace

void NewGroupScreen::addGreeting(QVBoxLayout* column, const QString& titleKey, const QString& helperKey) {
    auto* mascot = new OrviMascotView(OrviMascot::hey, std::nullopt);
    mascot->setFixedSize(170, 170);
    column->addWidget(mascot, 0, Qt::AlignHCenter);
    column->addSpacing(12);
    column->addWidget(stepTitle(titleKey));
    column->addWidget(stepHelper(helperKey));
}

OrviText* NewGroupScreen::stepTitle(const QString& key) {
    auto* title = layout::centredTitle(localized(key), "new-group.title");
    return title;
}

OrviText* NewGroupScreen::stepHelper(const QString& key) {
    auto* helper = layout::centredText(localized(key), OrviTextStyle::bodyLarge, OrviColour::muted);
    helper->setContentsMargins(0, 6, 0, 0);
    return helper;
}

NewGroupScreen::NewGroupScreen(std::unique_ptr<NewGroupModel> model, std::function<void()> leave,
                               std::function<void(EntityID<ConversationKind>)> finished,
                               std::optional<QByteArray> fixturePhoto, std::shared_ptr<PhotoPicker> picker,
                               QWidget* parent)
    : QWidget(parent), model_(std::move(model)), leave_(std::move(leave)), finished_(std::move(finished)),
      fixturePhoto_(std::move(fixturePhoto)), picker_(std::move(picker)) {
    layout::prepareScreen(this, "route.new-group");
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    connect(model_.get(), &ObservableObject::changed, this, [this] { modelChanged(); });
    showModel();
}

// The wizard left the stack: once its work has ended while the screen is whole, a chosen picture
// that no group took is deleted.
NewGroupScreen::~NewGroupScreen() {
    tasks_.end();
    endHeldWork(*this);
    model_->discardUnusedPicture();
}

void NewGroupScreen::modelChanged() {
    scheduleUpdate();
}

// An operation changes several values in a row; the page follows once after them.
void NewGroupScreen::scheduleUpdate() {
    if (updatePending_) {
        return;
    }
    updatePending_ = true;
    QTimer::singleShot(0, this, [this] { showModel(); });
}

void NewGroupScreen::showModel() {
    updatePending_ = false;
    if (shownStage_ != model_->stage() || shownDrawing_ != drawing_ || !content_) {
        showContent();
    }
    updatePage();
}

void NewGroupScreen::showContent() {
    shownStage_ = model_->stage();
    shownDrawing_ = drawing_;
    if (content_) {
        content_->hide();
        content_->deleteLater();
    }
    nameField_ = nullptr;
    continue_ = nullptr;
    memberList_ = nullptr;
    picture_ = nullptr;
    pictureMenu_ = nullptr;
    badgeSpinner_ = nullptr;
    pictureError_ = nullptr;
    create_ = nullptr;
    linkHolder_ = nullptr;
    doneScroll_ = nullptr;
    linkShown_ = false;
    if (drawing_) {
        std::vector<uint32_t> inks = BuiltInPalettes::all().front().colours();
        content_ = new DrawPictureView(
            [this](QByteArray png) {
                setDrawing(false);
                tasks_.start(model_->importPicture(std::move(png)));
            },
            [this] { setDrawing(false); }, std::move(inks));
    } else {
        switch (model_->stage()) {
        case NewGroupModel::Stage::name:
            content_ = namePage();
            break;
        case NewGroupModel::Stage::members:
            content_ = membersPage();
            break;
        case NewGroupModel::Stage::picture:
            content_ = picturePage();
            break;
        case NewGroupModel::Stage::done:
            content_ = donePage();
            break;
        }
    }
    layout()->addWidget(content_);
    if (nameField_ && model_->stage() == NewGroupModel::Stage::name && !drawing_) {
        // Coming to the name page puts the cursor into an empty field only.
        nameField_->setFocused(model_->name().empty());
        if (model_->name().empty()) {
            QTimer::singleShot(0, nameField_->input(), [input = QPointer(nameField_->input())] {
                if (input) {
                    input->setFocus();
                }
            });
        }
    }
}

void NewGroupScreen::setDrawing(bool drawing) {
    drawing_ = drawing;
    scheduleUpdate();
}

void NewGroupScreen::handleBack() {
    if (model_->stage() == NewGroupModel::Stage::done || !model_->goBack()) {
        leave_();
    }
}

bool NewGroupScreen::nameFocused() const {
    return nameField_ && nameField_->input()->hasFocus();
}

std::optional<QString> NewGroupScreen::nameError() const {
    if (const auto& error = model_->error()) {
        return localized(std::holds_alternative<DomainError::Offline>(error->value)
                             ? "new_group_error_offline"
                             : "new_group_error_try_again");
    }
    if (GroupName::tooLong(model_->name())) {
        return localizedFormat("new_group_name_too_long", {QLocale().toString(GroupName::maxLength)});
    }
    return std::nullopt;
}

QWidget* NewGroupScreen::framedPage(int step, QWidget* content, QWidget* button, QWidget* fixedHeader,
                                    QScrollArea** scroll) {
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(newGroupStepBar([this] { handleBack(); }));
    if (fixedHeader) {
        column->addWidget(fixedHeader);
    }
    auto* area = layout::scrollColumn(content, 20, 0);
    column->addWidget(area, 1);
    if (scroll) {
        *scroll = area;
    }
    auto* bottom = new QWidget;
    auto* block = new QVBoxLayout(bottom);
    block->setContentsMargins(20, 16, 20, 16);
    block->setSpacing(18);
    block->addWidget(button);
    block->addWidget(new NewGroupStepIndicator(step), 0, Qt::AlignHCenter);
    column->addWidget(bottom);
    return page;
}

QWidget* NewGroupScreen::namePage() {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setSpacing(0);
    addGreeting(column, "new_group_title", "new_group_helper");
    column->addSpacing(24);
    nameField_ = new OrviTextField("group_name", std::nullopt, "new-group.name");
    nameField_->setText(QString::fromStdString(model_->name()));
    connect(nameField_, &OrviTextField::textEdited, this,
            [this](const QString& text) { model_->setName(text.toStdString()); });
    // Next: the model leaves a name that cannot be used where it is.
    connect(nameField_->input(), &QLineEdit::returnPressed, this,
            [this] { tasks_.start(model_->advance()); });
    nameField_->input()->installEventFilter(this);
    column->addWidget(nameField_);
    column->addStretch(1);
    continue_ = new OrviPrimaryButton("new_group_continue", false, std::nullopt,
                                      [this] { tasks_.start(model_->advance()); });
    accessibility::setIdentifier(continue_, "new-group.continue");
    QScrollArea* scroll = nullptr;
    auto* page = framedPage(0, content, continue_, nullptr, &scroll);
    accessibility::setIdentifier(scroll, "new-group.name-scroll");
    scroll->viewport()->installEventFilter(this);
    for (auto* child : content->findChildren<QWidget*>()) {
        child->installEventFilter(this);
    }
    return page;
}

// A drag of 10 points or more over the name page takes the focus from the field; the field keeps
// its own focus state in step both ways.
bool NewGroupScreen::eventFilter(QObject* watched, QEvent* event) {
    if (nameField_ && watched == nameField_->input()) {
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
            nameField_->setFocused(event->type() == QEvent::FocusIn);
        }
        if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseMove) {
            return false;
        }
    }
    if (event->type() == QEvent::MouseButtonPress) {
        dragStart_ = static_cast<QMouseEvent*>(event)->globalPosition();
    } else if (event->type() == QEvent::MouseMove && nameField_ &&
               (static_cast<QMouseEvent*>(event)->buttons() & Qt::LeftButton)) {
        const QPointF moved = static_cast<QMouseEvent*>(event)->globalPosition() - dragStart_;
        if (std::hypot(moved.x(), moved.y()) >= 10) {
            nameField_->input()->clearFocus();
        }
    }
    return false;
}

QWidget* NewGroupScreen::membersPage() {
    auto* header = new QWidget;
    auto* top = new QVBoxLayout(header);
    top->setContentsMargins(20, 0, 20, 0);
    top->setSpacing(0);
    top->addWidget(stepTitle("new_group_members_title"));
    top->addWidget(stepHelper("new_group_members_helper"));
    top->addSpacing(16);
    auto* search = new OrviTextField("new_group_search", OrviIcon::search, "new-group.search");
    search->setText(QString::fromStdString(model_->query()));
    connect(search, &OrviTextField::textEdited, this,
            [this](const QString& text) { model_->setQuery(text.toStdString()); });
    top->addWidget(search);
    auto* content = new QWidget;
    memberList_ = new QVBoxLayout(content);
    memberList_->setSpacing(0);
    auto* next = new OrviPrimaryButton("new_group_continue", false, std::nullopt,
                                       [this] { tasks_.start(model_->advance()); });
    accessibility::setIdentifier(next, "new-group.continue");
    return framedPage(1, content, next, header);
}

void NewGroupScreen::fillMembers() {
    layout::clearLayout(memberList_);
    const auto candidates = model_->candidates();
    if (candidates.empty()) {
        // A list that could not load says why instead of loading for good.
        QString key = model_->contactsKnown()
                          ? (model_->contacts().empty() ? "new_group_no_contacts" : "new_group_no_match")
                          : "new_group_loading_contacts";
        if (!model_->contactsKnown() && model_->error()) {
            key = std::holds_alternative<DomainError::Offline>(model_->error()->value)
                      ? "new_group_error_offline"
                      : "new_group_error_try_again";
        }
        auto* placeholder =
            new OrviText(localized(key), OrviTextStyle::bodyMedium, ThemeColour::fixed(OrviColour::muted));
        placeholder->setWordWrap(true);
        placeholder->setContentsMargins(0, 24, 0, 24);
        accessibility::setIdentifier(placeholder, "new-group.no-contacts");
        memberList_->addWidget(placeholder);
    }
    for (const auto& contact : candidates) {
        memberList_->addWidget(contactRow(contact));
    }
    memberList_->addStretch(1);
}

QWidget* NewGroupScreen::contactRow(const Relationship& contact) {
    const QString name = contact.peerDisplayName.empty() ? localized("common_someone")
                                                         : QString::fromStdString(contact.peerDisplayName);
    const bool chosen = model_->selected().contains(contact.peerUserId);
    auto* holder = new QWidget;
    auto* stacked = new QVBoxLayout(holder);
    stacked->setContentsMargins(0, 0, 0, 0);
    stacked->setSpacing(0);
    // The whole row is one button, read as the name with its selected state.
    auto* row = new PlainButton;
    row->setCursor(Qt::PointingHandCursor);
    accessibility::setIdentifier(row, "new-group.contact." + QString::fromStdString(contact.peerUserId));
    accessibility::setLabel(row, name);
    accessibility::setValue(row, localized(chosen ? "common_selected" : "common_not_selected"));
    accessibility::setSelected(row, chosen);
    connect(row, &QAbstractButton::clicked, this,
            [this, userId = contact.peerUserId] { model_->toggle(userId); });
    auto* items = new QHBoxLayout(row);
    items->setContentsMargins(0, 10, 0, 10);
    items->setSpacing(12);
    auto* avatar = new ContactAvatar(name, 40);
    avatar->setAttribute(Qt::WA_TransparentForMouseEvents);
    items->addWidget(avatar);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* shownName = new OrviText(name, OrviTextStyle::titleSmall, ThemeColour::fixed(OrviColour::text));
    shownName->setObjectName("new-group.contact-name");
    texts->addWidget(shownName);
    if (contact.type == RelationshipType::partner) {
        auto* partner = new QHBoxLayout;
        partner->setSpacing(4);
        auto* heartIcon = new Label;
        heartIcon->setPixmap(
            iconImage(OrviIcon::heartFilled, colorFromARGB(OrviColour::heart), QSize(11, 11)));
        heartIcon->setObjectName("new-group.partner-heart");
        partner->addWidget(heartIcon);
        partner->addWidget(new OrviText(localized("new_group_partner"), OrviTextStyle::bodySmall,
                                        ThemeColour::fixed(OrviColour::muted)));
        partner->addStretch(1);
        texts->addLayout(partner);
    }
    items->addLayout(texts, 1);
    items->addWidget(new CheckBox(chosen));
    for (auto* child : row->findChildren<QWidget*>()) {
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    stacked->addWidget(row);
    stacked->addWidget(layout::dividerLine());
    return holder;
}

void NewGroupScreen::choosePhoto() {
    if (fixturePhoto_) {
        tasks_.start(model_->importPicture(*fixturePhoto_));
        return;
    }
    if (libraryOpen_) {
        return;
    }
    if (!picker_) {
        picker_ = PhotoPicker::fileDialog(this);
    }
    libraryOpen_ = true;
    tasks_.start(pickPhoto(picker_, *model_, [this] { libraryOpen_ = false; }));
}

} // namespace orvi
