#include "Orvi/Onboarding/OnboardingFormView.h"

#include "Orvi/DesignSystem/OrviButton.h"
#include "Orvi/DesignSystem/OrviLayout.h"
#include "Orvi/DesignSystem/OrviMascot.h"
#include "Orvi/DesignSystem/OrviTextField.h"
#include "Orvi/DesignSystem/PlainButton.h"
#include "Orvi/Domain/LegalLinks.h"
#include "Orvi/Onboarding/OnboardingLayout.h"
#include "Orvi/Onboarding/OnboardingModel.h"
#include "Orvi/Onboarding/SignInGlyphs.h"
#include "OrviPlatform/Resources/Localization.h"
#include "OrviPlatform/UI/Accessibility.h"
#include "OrviPlatform/UI/Animation.h"
#include "OrviPlatform/UI/UIEnvironment.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDesktopServices>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QInputMethod>
#include <QLineEdit>
#include <QUrl>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>
#include <functional>

namespace orvi {

using namespace OnboardingLayout;

namespace {

constexpr int glyphSize = 24;

QString formatted(const QString& key, const QString& argument) {
    return localized(key).arg(argument);
}

} // namespace

OnboardingFormView::OnboardingFormView(OnboardingModel& model, QWidget* parent)
    : QWidget(parent), model_(model) {
    auto* column = new QWidget;
    auto* items = new QVBoxLayout(column);
    items->setContentsMargins(0, 0, 0, 0);
    items->setSpacing(0);

    // Header: the wordmark and, room permitting, the mascot.
    wordmark_ = new OrviWordmark;
    header_ = spaced(wordmark_, 24);
    items->addWidget(header_);
    mascot_ = new OrviMascotView(OrviMascot::hey, std::nullopt);
    mascotOpacity_ = new QGraphicsOpacityEffect(mascot_);
    mascot_->setGraphicsEffect(mascotOpacity_);
    mascotSpace_ = spaced(mascot_, 36);
    items->addWidget(mascotSpace_);
    headerAnimation_ = new QVariantAnimation(this);
    headerAnimation_->setObjectName("onboarding.header-animation");
    headerAnimation_->setStartValue(0.0);
    headerAnimation_->setEndValue(1.0);
    headerAnimation_->setDuration(Animation::easeInOut(focusSeconds).durationMs());
    connect(headerAnimation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        const double fraction = Animation::easeInOut(focusSeconds).value(value.toDouble() * focusSeconds);
        showHeader(HeaderLook::between(animatedFrom_, animatedTo_, fraction));
    });
    connect(headerAnimation_, &QVariantAnimation::finished, this, [this] { showHeader(animatedTo_); });

    // The form block.
    form_ = new QWidget;
    form_->installEventFilter(this);
    auto* block = new QVBoxLayout(form_);
    block->setContentsMargins(0, 0, 0, 0);
    block->setSpacing(0);
    title_ = layout::centredText({}, OrviTextStyle::displaySmall, OrviColour::text);
    accessibility::setHeader(title_);
    block->addWidget(spaced(title_, 24));
    subtitle_ = layout::centredText({}, OrviTextStyle::bodyLarge, OrviColour::muted);
    block->addWidget(spaced(subtitle_, 8, 24));
    auto* fields = new QWidget;
    auto* fieldColumn = new QVBoxLayout(fields);
    fieldColumn->setContentsMargins(0, 0, 0, 0);
    fieldColumn->setSpacing(12);
    name_ = makeField(Field::name);
    email_ = makeField(Field::email);
    password_ = makeField(Field::password);
    for (OrviTextField* each : {name_, email_, password_}) {
        fieldColumn->addWidget(each);
    }
    block->addWidget(fields);

    forgotPasswordAction_ = new OrviTextAction("onboarding_forgot_password",
                                               [this] { press(&OnboardingModel::sendPasswordReset); });
    accessibility::setIdentifier(forgotPasswordAction_, "onboarding.forgot-password");
    forgotPassword_ = new QWidget;
    auto* trailing = new QHBoxLayout(forgotPassword_);
    trailing->setContentsMargins(0, 0, 0, 0);
    trailing->addStretch();
    trailing->addWidget(forgotPasswordAction_);
    block->addWidget(forgotPassword_);

    resetSent_ = layout::centredText({}, OrviTextStyle::bodyMedium, OrviColour::muted);
    accessibility::setIdentifier(resetSent_, "onboarding.reset-sent");
    resetSentLine_ = spaced(resetSent_, 8);
    block->addWidget(resetSentLine_);
    error_ = layout::centredText({}, OrviTextStyle::bodyMedium, OrviColour::error);
    accessibility::setIdentifier(error_, "onboarding.error");
    errorLine_ = spaced(error_, 16);
    block->addWidget(errorLine_);

    submit_ = new OrviPrimaryButton("onboarding_create_account", false, 18,
                                    [this] { press(&OnboardingModel::submit); });
    accessibility::setIdentifier(submit_, "onboarding.submit");
    block->addWidget(spaced(submit_, 20));
    otherWays_ = spaced(makeOtherWays(), 12);
    block->addWidget(otherWays_);
    block->addWidget(spaced(makeModeSwitch(), 8, 8));
    block->addWidget(makeShareUsage());
    block->addWidget(spaced(makeLegalLine(), 0, 8));
    items->addWidget(form_);
    items->addStretch();

    auto* scroll = scrolling(column, "screen.onboarding", this);
    viewport_ = scroll->viewport();
    viewport_->installEventFilter(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);

    focusWatch_ = connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        std::optional<Field> focused;
        for (Field each : {Field::name, Field::email, Field::password}) {
            if (now != nullptr && now == field(each)->input()) {
                focused = each;
            }
        }
        if (focused != focus_) {
            const bool wasCompact = compact();
            focus_ = focused;
            for (Field each : {Field::name, Field::email, Field::password}) {
                field(each)->setFocused(focus_ == each);
            }
            layoutHeader(wasCompact != compact());
        }
    });
    QInputMethod* input = QGuiApplication::inputMethod();
    keyboardShown_ = input->isVisible();
    connect(input, &QInputMethod::visibleChanged, this, [this, input] { keyboardShown(input->isVisible()); });
    follow(&model_, this, [this] { refresh(); });
    layoutHeader();
}

void OnboardingFormView::keyboardShown(bool shown) {
    if (shown == keyboardShown_) {
        return;
    }
    const bool wasCompact = compact();
    keyboardShown_ = shown;
    layoutHeader(wasCompact != compact());
}

OnboardingFormView::~OnboardingFormView() {
    // The children go after this body: their focus and size changes must not reach a half-gone form.
    disconnect(focusWatch_);
    for (QWidget* watched : {viewport_, form_}) {
        watched->removeEventFilter(this);
    }
}

OrviTextField* OnboardingFormView::makeField(Field which) {
    struct Spec {
        const char* placeholder;
        OrviIcon icon;
        const char* identifier;
        int limit;
        void (OnboardingModel::*store)(const QString&);
    };
    const Spec spec =
        which == Field::name    ? Spec{"onboarding_display_name", OrviIcon::user, "onboarding.name",
                                    OnboardingModel::nameLimit, &OnboardingModel::setDisplayName}
        : which == Field::email ? Spec{"onboarding_email", OrviIcon::mail, "onboarding.email",
                                       OnboardingModel::emailLimit, &OnboardingModel::setEmail}
                                : Spec{"onboarding_password", OrviIcon::lock, "onboarding.password",
                                       OnboardingModel::passwordLimit, &OnboardingModel::setPassword};
    auto* field = new OrviTextField(spec.placeholder, spec.icon, spec.identifier);
    QLineEdit* input = field->input();
    if (which != Field::password) {
        input->setInputMethodHints(which == Field::email ? Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase
                                                         : Qt::ImhNone);
    } else {
        input->setInputMethodHints(Qt::ImhSensitiveData | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
    }
    connect(field, &OrviTextField::textEdited, this, [this, field, which, spec](const QString& text) {
        const QString kept = OnboardingModel::limited(text, spec.limit);
        if (kept != text) {
            field->setText(kept);
        }
        // Through std::invoke: GCC 12's vptr check reads a wrong object for `(model_.*spec.store)` in
        // a lambda, and the call it instruments crashes.
        std::invoke(spec.store, model_, kept);
        model_.clearError();
        model_.clearNotice();
        if (which == Field::email) {
            model_.clearResetSentTo();
        }
    });
    connect(input, &QLineEdit::returnPressed, this, [this, which] {
        if (which == Field::password) {
            setFocusedField(std::nullopt);
            model_.submit();
        } else {
            setFocusedField(which == Field::name ? Field::email : Field::password);
        }
    });
    return field;
}

QWidget* OnboardingFormView::makeOtherWays() {
    auto* ways = new QWidget;
    auto* column = new QVBoxLayout(ways);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    auto* divider = new QWidget;
    accessibility::setHidden(divider);
    auto* row = new QHBoxLayout(divider);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    auto* orText = new OrviText(localized("onboarding_or"), OrviTextStyle::bodyMedium,
                                ThemeColour::fixed(OrviColour::muted));
    orText->setSingleLine(1);
    row->addWidget(layout::dividerLine(), 1, Qt::AlignVCenter);
    row->addWidget(orText);
    row->addWidget(layout::dividerLine(), 1, Qt::AlignVCenter);
    column->addWidget(divider);
    if (model_.hasApple()) {
        apple_ = new OrviSecondaryButton(
            "onboarding_continue_apple", false,
            SignInGlyphs::apple(colorFromARGB(OrviColour::text), QSize(glyphSize, glyphSize)), 18,
            [this] { press(&OnboardingModel::continueWithApple); });
        accessibility::setIdentifier(apple_, "onboarding.apple");
        column->addWidget(apple_);
    }
    if (model_.hasGoogle()) {
        google_ = new OrviSecondaryButton("onboarding_continue_google", false,
                                          SignInGlyphs::google(QSize(glyphSize, glyphSize)), 18,
                                          [this] { press(&OnboardingModel::continueWithGoogle); });
        accessibility::setIdentifier(google_, "onboarding.google");
        column->addWidget(google_);
    }
    return ways;
}

QWidget* OnboardingFormView::makeModeSwitch() {
    modeSwitch_ = new QWidget;
    modeSwitchLayout_ = new QBoxLayout(QBoxLayout::LeftToRight, modeSwitch_);
    modeSwitchLayout_->setContentsMargins(0, 0, 0, 0);
    modeSwitchLayout_->setSpacing(0);
    modePrompt_ = layout::centredText({}, OrviTextStyle::bodyLarge, OrviColour::muted);
    modeAction_ = new OrviTextAction("onboarding_sign_in", [this] { press(&OnboardingModel::toggleMode); });
    accessibility::setIdentifier(modeAction_, "onboarding.toggle-mode");
    modeSwitchLayout_->addStretch();
    modeSwitchLayout_->addWidget(modePrompt_, 0, Qt::AlignCenter);
    modeSwitchLayout_->addWidget(modeAction_, 0, Qt::AlignCenter);
    modeSwitchLayout_->addStretch();
    return modeSwitch_;
}

QWidget* OnboardingFormView::makeShareUsage() {
    // The usage-sharing row: the whole row is one toggle.
    shareUsage_ = new PlainButton;
    shareUsage_->setCheckable(true);
    shareUsage_->setMinimumHeight(44);
    // A button keeps its natural width by default; this row wraps its text instead.
    shareUsage_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    shareUsage_->setCursor(Qt::PointingHandCursor);
    accessibility::setIdentifier(shareUsage_, "onboarding.share-usage");
    // Its text is drawn by a child; assistive technologies read it on the row itself.
    accessibility::setLabel(shareUsage_, localized("onboarding_share_usage"));
    auto* row = new QHBoxLayout(shareUsage_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    shareUsageBox_ = new Label;
    shareUsageBox_->setFixedSize(glyphSize, glyphSize);
    shareUsageBox_->setAttribute(Qt::WA_TransparentForMouseEvents);
    shareUsageText_ = new OrviText(localized("onboarding_share_usage"), OrviTextStyle::bodySmall,
                                   ThemeColour::fixed(OrviColour::muted));
    shareUsageText_->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    shareUsageText_->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(shareUsageBox_);
    row->addWidget(shareUsageText_, 1);
    connect(shareUsage_, &QAbstractButton::clicked, this,
            [this] { model_.setShareUsage(!model_.shareUsage()); });
    return shareUsage_;
}

Label* OnboardingFormView::makeLegalLine() {
    const QString terms = localized("legal_terms");
    const QString privacy = localized("legal_privacy");
    const QString text = localized("onboarding_legal").arg(terms, privacy);
    auto* legal =
        new Label(linkedLegalText(text, {{terms, LegalLinks::terms()}, {privacy, LegalLinks::privacy()}}));
    accessibility::setIdentifier(legal, "onboarding.legal");
    legal->setTextFormat(Qt::RichText);
    legal->setWordWrap(true);
    legal->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    legal->setFont(fontOf(OrviTextStyle::bodySmall));
    QPalette palette = legal->palette();
    palette.setColor(QPalette::WindowText, colorFromARGB(OrviColour::muted));
    legal->setPalette(palette);
    legal->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    connect(legal, &QLabel::linkActivated, this,
            [](const QString& link) { QDesktopServices::openUrl(QUrl(link)); });
    return legal;
}

void OnboardingFormView::refresh() {
    const bool login = model_.login();
    const bool busy = model_.registering();
    title_->setText(localized(login ? "onboarding_title_login" : "onboarding_title_signup"));
    subtitle_->setText(localized(login && model_.reauthenticating() ? "onboarding_subtitle_reauthenticate"
                                 : login                            ? "onboarding_subtitle_login"
                                                                    : "onboarding_subtitle_signup"));

    name_->setVisible(!login);
    name_->setText(model_.displayName());
    name_->setError(model_.nameError());
    email_->setText(model_.email());
    email_->setError(model_.emailError());
    password_->setText(model_.password());
    password_->setError(model_.passwordError());
    password_->setHelper(login ? std::nullopt : std::optional(localized("onboarding_password_helper")));
    password_->setSecure(OrviTextField::SecureEntry{
        model_.passwordVisible(), [this] { model_.setPasswordVisible(!model_.passwordVisible()); }});
    for (OrviTextField* each : {name_, email_, password_}) {
        each->setEnabled(!busy);
    }

    forgotPassword_->setVisible(login);
    forgotPasswordAction_->setEnabled(!busy);
    resetSentLine_->setVisible(model_.resetSentTo().has_value());
    if (model_.resetSentTo()) {
        resetSent_->setText(formatted("onboarding_reset_sent", *model_.resetSentTo()));
    }
    const auto message = model_.message();
    errorLine_->setVisible(message.has_value());
    if (message) {
        error_->setText(localized(localizationKey(*message)));
    }

    const bool viaPicker = model_.viaGoogle() || model_.viaApple();
    const bool emailBusy = busy && !viaPicker;
    const QString submitTitle = localized(login ? "onboarding_sign_in" : "onboarding_create_account");
    submit_->setText(emailBusy ? localized("onboarding_please_wait") : submitTitle);
    // While it waits the button is still the one it was, for assistive technologies too.
    accessibility::setLabel(submit_, submitTitle);
    submit_->setLoading(emailBusy);
    submit_->setEnabled(!busy);
    otherWays_->setVisible(model_.hasGoogle() || model_.hasApple());
    if (apple_) {
        apple_->setLoading(busy && model_.viaApple());
        apple_->setEnabled(!busy);
    }
    if (google_) {
        google_->setLoading(busy && model_.viaGoogle());
        google_->setEnabled(!busy);
    }

    modePrompt_->setText(localized(login ? "onboarding_new_to_orvi" : "onboarding_have_account"));
    modeAction_->setText(localized(login ? "onboarding_create_an_account" : "onboarding_sign_in"));
    modeSwitch_->setEnabled(!busy);
    layoutModeSwitch();

    const bool share = model_.shareUsage();
    shareUsage_->setChecked(share);
    shareUsage_->setEnabled(!busy);
    accessibility::setValue(shareUsage_, share ? "1" : "0");
    shareUsageBox_->setPixmap(SignInGlyphs::checkBox(share, colorFromARGB(OrviColour::accent),
                                                     colorFromARGB(OrviColour::muted),
                                                     QSize(glyphSize, glyphSize)));
}

OnboardingFormView::HeaderLook
OnboardingFormView::HeaderLook::between(const HeaderLook& from, const HeaderLook& to, double fraction) {
    const auto mix = [fraction](double a, double b) { return a + (b - a) * fraction; };
    // A mascot that comes or goes keeps the size it is shown at while it fades.
    const double mascot = to.presence == 0     ? from.mascot
                          : from.presence == 0 ? to.mascot
                                               : mix(from.mascot, to.mascot);
    return {mix(from.wordmark, to.wordmark), mix(from.padding, to.padding), mascot,
            mix(from.presence, to.presence)};
}

void OnboardingFormView::layoutHeader(bool focusChanged) {
    const bool focused = compact();
    HeaderLook look{.wordmark = focused ? 36.0 : 52.0, .padding = focused ? 12.0 : 24.0};
    // The room is that of the header's end, not of a wordmark still on its way there.
    if (const auto height = mascotHeight(focused, viewportHeight_, viewportWidth_,
                                         look.wordmark + look.padding, formHeight_)) {
        look.mascot = *height;
        look.presence = 1;
    }
    if (focusChanged && isVisible() && !UIEnvironment::shared().reduceMotion()) {
        animatedFrom_ = shown_;
        animatedTo_ = look;
        headerAnimation_->stop();
        headerAnimation_->start();
    } else if (headerAnimation_->state() != QAbstractAnimation::Stopped) {
        animatedTo_ = look;
    } else {
        showHeader(look);
    }
}

void OnboardingFormView::showHeader(const HeaderLook& look) {
    shown_ = look;
    wordmark_->setFixedHeight(static_cast<int>(std::lround(look.wordmark)));
    header_->layout()->setContentsMargins(0, static_cast<int>(std::lround(look.padding)), 0, 0);
    mascotSpace_->setVisible(look.presence > 0);
    if (look.presence > 0) {
        mascot_->setFixedHeight(static_cast<int>(look.mascot));
        mascotSpace_->setFixedHeight(static_cast<int>(std::lround((36 + look.mascot) * look.presence)));
    }
    mascotOpacity_->setOpacity(look.presence);
}

void OnboardingFormView::layoutModeSwitch() {
    // Measured against the column, which does not depend on the switch's own direction.
    const double available = std::min(viewportWidth_, 520.0) - 40;
    const bool fits =
        viewportWidth_ == 0 || modePrompt_->sizeHint().width() + modeAction_->sizeHint().width() <= available;
    const auto direction = fits ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
    if (modeSwitchLayout_->direction() != direction) {
        modeSwitchLayout_->setDirection(direction);
    }
}

OrviTextField* OnboardingFormView::field(Field which) const {
    return which == Field::name ? name_ : which == Field::email ? email_ : password_;
}

void OnboardingFormView::setFocusedField(std::optional<Field> which) {
    if (which) {
        field(*which)->input()->setFocus(Qt::OtherFocusReason);
    } else if (focus_) {
        field(*focus_)->input()->clearFocus();
    }
}

void OnboardingFormView::press(void (OnboardingModel::*action)()) {
    setFocusedField(std::nullopt);
    (model_.*action)();
}

QString OnboardingFormView::linkedLegalText(const QString& text,
                                            const std::vector<std::pair<QString, QUrl>>& links) {
    struct Span {
        qsizetype start;
        qsizetype length;
        QUrl url;
    };
    std::vector<Span> spans;
    for (const auto& [label, url] : links) {
        const qsizetype at = label.isEmpty() ? -1 : text.indexOf(label);
        const bool overlaps = std::ranges::any_of(spans, [&](const Span& span) {
            return at < span.start + span.length && span.start < at + label.size();
        });
        if (at >= 0 && !overlaps) {
            spans.push_back({at, label.size(), url});
        }
    }
    std::ranges::sort(spans, {}, &Span::start);
    const QString accent = colorFromARGB(OrviColour::accent).name();
    QString html;
    qsizetype position = 0;
    for (const Span& span : spans) {
        html += text.mid(position, span.start - position).toHtmlEscaped();
        html += QString("<a href=\"%1\" style=\"color:%2; text-decoration:underline;\">%3</a>")
                    .arg(span.url.toString(QUrl::FullyEncoded).toHtmlEscaped(), accent,
                         text.mid(span.start, span.length).toHtmlEscaped());
        position = span.start + span.length;
    }
    return html + text.mid(position).toHtmlEscaped();
}

std::optional<double> OnboardingFormView::mascotHeight(bool fieldFocused, double viewportHeight,
                                                       double viewportWidth, double headerHeight,
                                                       double formHeight) {
    if (fieldFocused) {
        return std::nullopt;
    }
    const double room = viewportHeight - headerHeight - formHeight - 36;
    const double height = std::min(room, std::min(viewportWidth / 2, 240.0));
    if (height < 72) {
        return std::nullopt;
    }
    return height;
}

bool OnboardingFormView::eventFilter(QObject* watched, QEvent* event) {
    // Sizes are measured once the form is complete.
    if (event->type() == QEvent::Resize && viewport_ != nullptr) {
        if (watched == viewport_) {
            viewportHeight_ = viewport_->height();
            viewportWidth_ = viewport_->width();
            layoutModeSwitch();
        } else if (watched == form_) {
            formHeight_ = form_->height();
        }
        layoutHeader();
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace orvi
