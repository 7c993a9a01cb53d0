#include "Orvi/Invites/JoinPreviewScreen.h"

#include "Orvi/Concurrency/RunOn.h"
#include "Orvi/DesignSystem/CentredPicture.h"
#include "Orvi/DesignSystem/OrviBackButton.h"
#include "Orvi/DesignSystem/OrviButton.h"
#include "Orvi/DesignSystem/OrviColours.h"
#include "Orvi/DesignSystem/OrviHeader.h"
#include "Orvi/DesignSystem/OrviIcon.h"
#include "Orvi/DesignSystem/OrviLayout.h"
#include "Orvi/DesignSystem/OrviSpinner.h"
#include "Orvi/DesignSystem/SurfaceImage.h"
#include "Orvi/Domain/CanonicalUUID.h"
#include "Orvi/Media/FileBytes.h"
#include "OrviCore/Codecs/ImageDecoder.h"
#include "OrviPlatform/Resources/Localization.h"
#include "OrviPlatform/UI/Accessibility.h"
#include "OrviPlatform/UI/Label.h"

#include <QHBoxLayout>
#include <QLocale>
#include <QLoggingCategory>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QThreadPool>
#include <QVBoxLayout>

namespace orvi {

namespace {

Q_LOGGING_CATEGORY(invitesLog, "app.orvi.invites")

constexpr uint32_t problemIcon = 0xFF739A54;
// The picture's circle at two pixels a point: the decoder shrinks larger files towards it.
constexpr int64_t pictureTargetPixels = 400;

bool retriable(JoinProblem problem) {
    return problem == JoinProblem::offline || problem == JoinProblem::unknown;
}

// The group's picture filling a circle on its backdrop disc, inside an accent ring; the group icon
// while there is no picture.
class GroupPicture : public Label {
  public:
    explicit GroupPicture(QImage picture) : picture_(std::move(picture)) {
        setFixedSize(212, 212);
        const bool own = !picture_.isNull();
        accessibility::setIdentifier(this, own ? "join.picture" : "join.default-picture");
        accessibility::setLabel(this, localized(own ? "join_group_picture" : "join_default_group_picture"));
        if (!own) {
            icon_ = iconImage(OrviIcon::users, QColor::fromRgba(OrviColour::accent), QSize(84, 84));
        }
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const QRectF circle(6, 6, 200, 200);
        QPainterPath clip;
        clip.addEllipse(circle);
        painter.fillPath(clip, QColor::fromRgba(OrviColour::iconDisc));
        if (!picture_.isNull()) {
            painter.setClipPath(clip);
            painter.drawImage(centredPicture(picture_.size(), circle, Qt::KeepAspectRatioByExpanding),
                              picture_);
            painter.setClipping(false);
        } else {
            const QSizeF size = icon_.deviceIndependentSize();
            painter.drawPixmap(circle.center() - QPointF(size.width(), size.height()) / 2, icon_);
        }
        painter.setPen(QPen(QColor::fromRgba(OrviColour::accent), 4));
        painter.drawEllipse(QRectF(rect()).adjusted(2, 2, -2, -2));
    }

  private:
    QImage picture_;
    QPixmap icon_;
};

QWidget* buttonBlock(int maximumWidth) {
    auto* block = new QWidget;
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(20, 16, 20, 16);
    column->setSpacing(8);
    block->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    if (maximumWidth > 0) {
        block->setMaximumWidth(maximumWidth + 40);
    }
    return block;
}

} // namespace

JoinPreviewScreen::JoinPreviewScreen(std::unique_ptr<JoinPreviewModel> model, std::function<void()> decline,
                                     std::function<void(EntityID<ConversationKind>)> open, QWidget* parent)
    : QWidget(parent), model_(std::move(model)), decline_(std::move(decline)), open_(std::move(open)),
      seenJoined_(model_->joined()) {
    layout::prepareScreen(this, "route.join-preview");
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    auto* heading = layout::centredTitle(localized("join_title"), {}, OrviTextStyle::titleLarge);
    heading->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    stack->addWidget(headerBar(new OrviBackButton("join.back", OrviColour::text, [this] { decline_(); }),
                               heading, HeaderTitleWidth::fills));
    follow(model_.get(), this, [this] { refresh(); });
}

void JoinPreviewScreen::showEvent(QShowEvent*) {
    tasks_.start(model_->load());
}

QString JoinPreviewScreen::layoutKey() const {
    if (model_->loading()) {
        return "checking";
    }
    if (model_->showsProblemCard()) {
        return "problem" + QString::number(static_cast<int>(model_->problem().value_or(
                               model_->groupProblem().value_or(JoinProblem::unknown))));
    }
    const auto& preview = *model_->preview();
    return QStringList{
        "preview",
        QString::fromStdString(preview.name),
        QString::number(preview.memberCount),
        QString::number(preview.alreadyMember),
        QString::number(model_->joining()),
        QString::number(static_cast<int>(model_->groupProblem().value_or(JoinProblem::unknown))),
        QString::number(model_->groupProblem().has_value()),
        model_->statusKey(),
        QString::number(picture_.cacheKey())}
        .join(',');
}

void JoinPreviewScreen::refresh() {
    if (model_->joined() != seenJoined_) {
        seenJoined_ = model_->joined();
        // Not from the screen's going, which waits for the join.
        if (seenJoined_ && tasks_.alive()) {
            open_(*seenJoined_);
        }
    }
    if (const auto& avatar = model_->avatar(); avatar != decodedFile_) {
        decodedFile_ = avatar;
        picture_ = QImage();
        if (avatar) {
            tasks_.start(decodePicture(*avatar));
        }
    }
    const QString key = layoutKey();
    if (key == shownKey_) {
        return;
    }
    shownKey_ = key;
    if (content_) {
        content_->hide();
        content_->deleteLater();
    }
    if (model_->loading()) {
        content_ = makeChecking();
    } else if (model_->showsProblemCard()) {
        content_ =
            makeProblem(model_->problem().value_or(model_->groupProblem().value_or(JoinProblem::unknown)));
    } else {
        content_ = makePreview();
    }
    layout()->addWidget(content_);
    static_cast<QBoxLayout*>(layout())->setStretchFactor(content_, 1);
}

QCoro::Task<> JoinPreviewScreen::decodePicture(std::filesystem::path file) {
    auto decoding = [file] {
        const auto bytes = readFileBytes(file);
        auto decoded = bytes
                           ? ImageDecoder::decode(byteSpan(*bytes), pictureTargetPixels, pictureTargetPixels)
                           : std::nullopt;
        return decoded ? surfaceImage(*decoded) : QImage();
    };
    QImage picture = co_await runOn(*QThreadPool::globalInstance(), std::move(decoding));
    if (decodedFile_ != file) {
        co_return;
    }
    if (picture.isNull()) {
        qCWarning(invitesLog)
            << "The group picture did not decode or is too large; the default picture shows";
        co_return;
    }
    picture_ = std::move(picture);
    refresh();
}

QWidget* JoinPreviewScreen::makeChecking() {
    auto* checking = new QWidget;
    auto* column = new QVBoxLayout(checking);
    column->setSpacing(16);
    column->addStretch(1);
    column->addWidget(new OrviSpinner(48, QColor::fromRgba(OrviColour::accent)), 0, Qt::AlignHCenter);
    column->addWidget(
        layout::centredText(localized("preview_checking"), OrviTextStyle::bodyLarge, OrviColour::muted));
    column->addStretch(1);
    accessibility::setIdentifier(checking, "join.checking");
    accessibility::setLabel(checking, localized("preview_checking"));
    return checking;
}

QWidget* JoinPreviewScreen::makeProblem(JoinProblem problem) {
    const auto [titleKey, bodyKey] = keys(problem);
    auto* state = new QWidget;
    auto* stack = layout::column(state);
    auto* column = new QVBoxLayout;
    column->setContentsMargins(24, 0, 24, 0);
    column->setSpacing(0);
    column->addStretch(1);
    auto* icon = new Label;
    icon->setPixmap(iconImage(retriable(problem) ? OrviIcon::refreshCw : OrviIcon::unlink,
                              QColor::fromRgba(problemIcon), QSize(100, 100)));
    icon->setObjectName(retriable(problem) ? "join.problem-retry-icon" : "join.problem-unlink-icon");
    accessibility::setHidden(icon);
    column->addWidget(icon, 0, Qt::AlignHCenter);
    column->addSpacing(32);
    column->addWidget(
        layout::centredTitle(localized(titleKey), "join.problem", OrviTextStyle::headlineMedium));
    column->addSpacing(8);
    column->addWidget(layout::centredText(localized(bodyKey), OrviTextStyle::bodyLarge, OrviColour::muted));
    column->addStretch(1);
    stack->addLayout(column, 1);
    auto* buttons = buttonBlock(0);
    auto* primary = new OrviPrimaryButton(retriable(problem) ? "common_try_again" : "common_back", false,
                                          std::nullopt, [this, problem] {
                                              if (retriable(problem)) {
                                                  tasks_.start(model_->load());
                                              } else {
                                                  decline_();
                                              }
                                          });
    accessibility::setIdentifier(primary, "join.primary");
    buttons->layout()->addWidget(primary);
    if (retriable(problem)) {
        buttons->layout()->addWidget(new OrviTextAction("common_back", [this] { decline_(); }));
    }
    stack->addWidget(buttons);
    return state;
}

QWidget* JoinPreviewScreen::makePreview() {
    const GroupInvitationPreview& preview = *model_->preview();
    const auto problem = model_->groupProblem();
    auto* state = new QWidget;
    auto* stack = new QVBoxLayout(state);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    auto* details = new QWidget;
    auto* column = new QVBoxLayout(details);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addSpacing(32);
    column->addWidget(new GroupPicture(picture_), 0, Qt::AlignHCenter);
    column->addSpacing(24);
    column->addWidget(
        layout::centredTitle(QString::fromStdString(preview.name), "join.name", OrviTextStyle::displaySmall));
    auto* members = layout::centredText(
        localizedFormat("join_members", {QLocale().toString(static_cast<qlonglong>(preview.memberCount))}),
        OrviTextStyle::titleLarge, OrviColour::muted);
    accessibility::setIdentifier(members, "join.members");
    column->addWidget(members);
    column->addSpacing(24);
    auto* message = new QWidget;
    message->setObjectName("join.message-card");
    message->setAttribute(Qt::WA_StyledBackground);
    message->setStyleSheet(
        QStringLiteral("#join\\.message-card{background:%1;border:1px solid %2;border-radius:20px;}")
            .arg(styleSheetColour(OrviColour::surface))
            .arg(styleSheetColour(OrviColour::outline)));
    auto* padding = new QVBoxLayout(message);
    padding->setContentsMargins(20, 26, 20, 26);
    auto* status =
        layout::centredText(localized(model_->statusKey()), OrviTextStyle::bodyLarge, OrviColour::muted);
    accessibility::setIdentifier(status, "join.message");
    padding->addWidget(status);
    column->addWidget(message);
    column->addStretch(1);
    stack->addWidget(layout::scrollColumn(details, 20, 0), 1);

    auto* buttons = buttonBlock(480);
    const bool joining = model_->joining();
    const QString titleKey = preview.alreadyMember ? "join_open_group"
                             : problem             ? "common_back"
                             : joining             ? "join_joining"
                                                   : "join_join_group";
    auto* primary = new OrviPrimaryButton(titleKey, joining, std::nullopt, [this] { primaryAction(); });
    primary->setEnabled(!joining);
    if (joining && titleKey == "join_joining") {
        // While it works the button is still the one that was pressed, for assistive technologies too.
        accessibility::setLabel(primary, localized("join_join_group"));
    }
    accessibility::setIdentifier(primary, "join.primary");
    buttons->layout()->addWidget(primary);
    if (!problem) {
        auto* notNow = new OrviTextAction("join_not_now", [this] { decline_(); });
        accessibility::setIdentifier(notNow, "join.not-now");
        buttons->layout()->addWidget(notNow);
    }
    stack->addLayout(layout::centredRow(buttons));
    return state;
}

void JoinPreviewScreen::primaryAction() {
    const auto& preview = model_->preview();
    if (!preview) {
        return;
    }
    if (preview->alreadyMember) {
        if (const auto conversation = canonicalUUIDString(preview->conversationId.rawValue)) {
            open_(EntityID<ConversationKind>(*conversation));
            return;
        }
    }
    if (model_->groupProblem()) {
        decline_();
        return;
    }
    // Success shows through `joined`.
    tasks_.start(model_->join());
}

} // namespace orvi
