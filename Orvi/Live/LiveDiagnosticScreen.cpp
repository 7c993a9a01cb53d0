#include "Orvi/Live/LiveDiagnosticScreen.h"

#include "Orvi/DesignSystem/OrviBackButton.h"
#include "Orvi/DesignSystem/OrviColours.h"
#include "Orvi/DesignSystem/OrviHeader.h"
#include "Orvi/DesignSystem/OrviIcon.h"
#include "Orvi/DesignSystem/OrviTextStyle.h"
#include "OrviPlatform/Resources/Localization.h"
#include "OrviPlatform/UI/Accessibility.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace orvi {

namespace {

QLabel* label(const QString& text, int pointSize, uint32_t colour, bool bold = false, bool mono = false) {
    auto* shown = new QLabel(text);
    shown->setTextFormat(Qt::PlainText);
    QFont font = mono ? QFontDatabase::systemFont(QFontDatabase::FixedFont) : shown->font();
    font.setPointSize(pointSize);
    font.setBold(bold);
    shown->setFont(font);
    QPalette palette = shown->palette();
    palette.setColor(QPalette::WindowText, colorFromARGB(colour));
    shown->setPalette(palette);
    return shown;
}

QLabel* heading(const QString& text) {
    return label(text, 13, OrviColour::text, true);
}

QCheckBox* toggle(const QString& text, const QString& identifier, std::function<void(bool)> set) {
    auto* box = new QCheckBox(text);
    accessibility::setIdentifier(box, identifier);
    QObject::connect(box, &QCheckBox::toggled, box, std::move(set));
    return box;
}

QPushButton* button(const QString& text, const QString& identifier, std::function<void()> action) {
    auto* pressed = new QPushButton(text);
    accessibility::setIdentifier(pressed, identifier);
    QObject::connect(pressed, &QPushButton::clicked, pressed, [action = std::move(action)] { action(); });
    return pressed;
}

} // namespace

LiveDiagnosticScreen::LiveDiagnosticScreen(std::unique_ptr<LiveDiagnosticModel> model,
                                           std::function<void()> back, QWidget* parent)
    : QWidget(parent), model_(std::move(model)) {
    accessibility::setIdentifier(this, "route.live-diagnostic");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    column->addLayout(
        titledHeader(new OrviBackButton("live-diagnostic.back", OrviColour::text, std::move(back)),
                     headerTitle("Live diagnostic", OrviTextStyle::headlineSmall, OrviColour::text)));

    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto* content = new QWidget;
    content->setAutoFillBackground(false);
    auto* stack = new QVBoxLayout(content);
    stack->setContentsMargins(20, 0, 20, 32);
    stack->setSpacing(12);
    stack->addWidget(label(model_->deviceLine(), 11, OrviColour::muted));
    stack->addWidget(heading("Conversation"));
    picker_ = new QComboBox;
    accessibility::setIdentifier(picker_, "live-diagnostic.conversation");
    accessibility::setLabel(picker_, "Conversation");
    connect(picker_, &QComboBox::activated, this,
            [this](int index) { model_->select(picker_->itemData(index).toString().toStdString()); });
    empty_ = label("No conversations yet \u2014 pair with another device first.", 11, OrviColour::muted);
    accessibility::setIdentifier(empty_, "live-diagnostic.no-conversations");
    stack->addWidget(picker_);
    stack->addWidget(empty_);
    relayOnly_ = toggle("Force TURN relay", "live-diagnostic.relay-only",
                        [this](bool on) { model_->setRelayOnly(on); });
    avoidRelay_ = toggle("Avoid TURN relay", "live-diagnostic.avoid-relay",
                         [this](bool on) { model_->setAvoidRelay(on); });
    forge_ = toggle("Forge signature", "live-diagnostic.forge",
                    [this](bool on) { model_->setForgeSignatures(on); });
    for (QWidget* item : {static_cast<QWidget*>(relayOnly_), static_cast<QWidget*>(avoidRelay_),
                          static_cast<QWidget*>(forge_)}) {
        stack->addWidget(item);
    }
    auto* actions = new QHBoxLayout;
    actions->setSpacing(8);
    actions->addStretch();
    actions->addWidget(button("Offer", "live-diagnostic.offer", [this] { model_->start(false); }));
    actions->addWidget(button("Answer", "live-diagnostic.answer", [this] { model_->start(true); }));
    actions->addWidget(button("Stop", "live-diagnostic.stop", [this] { model_->stop(); }));
    actions->addStretch();
    stack->addLayout(actions);
    session_ = new QLineEdit;
    session_->setPlaceholderText("Session ID to answer");
    session_->setInputMethodHints(Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText);
    accessibility::setIdentifier(session_, "live-diagnostic.session-field");
    connect(session_, &QLineEdit::textEdited, this,
            [this](const QString& text) { model_->setJoinSessionId(text.toStdString()); });
    stack->addWidget(session_);

    auto* results = new QVBoxLayout;
    results->setSpacing(4);
    results->addWidget(heading("Result"));
    for (const auto& row : LiveDiagnosticModel::rows(model_->diagnostics())) {
        auto* line = new QHBoxLayout;
        line->addWidget(label(row.label, 11, OrviColour::muted), 0, Qt::AlignTop);
        line->addStretch();
        QLabel* value = label(row.value, 11, OrviColour::text, false, true);
        value->setAlignment(Qt::AlignRight | Qt::AlignTop);
        value->setWordWrap(true);
        accessibility::setIdentifier(value, "live-diagnostic." + row.key);
        line->addWidget(value);
        values_.push_back(value);
        results->addLayout(line);
    }
    failure_ = label({}, 11, OrviColour::error);
    failure_->setWordWrap(true);
    accessibility::setIdentifier(failure_, "live-diagnostic.failure-text");
    results->addWidget(failure_);
    stack->addLayout(results);
    send_ = button("Send a frame", "live-diagnostic.send", [this] { model_->sendFrame(); });
    stack->addWidget(send_);
    stack->addWidget(heading("Log"));
    log_ = new QVBoxLayout;
    log_->setSpacing(2);
    stack->addLayout(log_);
    stack->addStretch();
    scroll->setWidget(content);
    scroll->viewport()->setAutoFillBackground(false);
    column->addWidget(scroll);

    connect(model_.get(), &ObservableObject::changed, this, [this] { refresh(); });
    refresh();
}

void LiveDiagnosticScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    tasks_.start(model_->loadConversations());
    model_->followDiagnostics();
}

void LiveDiagnosticScreen::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    model_->stopFollowing();
}

void LiveDiagnosticScreen::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), colorFromARGB(OrviColour::background));
}

void LiveDiagnosticScreen::refresh() {
    const LiveDiagnosticModel& model = *model_;
    if (model.list() != listed_) {
        listed_ = model.list();
        picker_->clear();
        for (const Conversation& conversation : listed_) {
            picker_->addItem(LiveDiagnosticModel::conversationLabel(conversation),
                             QString::fromStdString(conversation.conversationId.rawValue));
        }
    }
    picker_->setVisible(!listed_.empty());
    empty_->setVisible(listed_.empty());
    if (model.selected()) {
        picker_->setCurrentIndex(picker_->findData(QString::fromStdString(*model.selected())));
    }
    relayOnly_->setChecked(model.relayOnly());
    avoidRelay_->setChecked(model.avoidRelay());
    forge_->setChecked(model.forgeSignatures());
    const LiveDiagnostics& diagnostics = model.diagnostics();
    const auto rows = LiveDiagnosticModel::rows(diagnostics);
    for (size_t i = 0; i < rows.size(); ++i) {
        values_[i]->setText(rows[i].value);
    }
    failure_->setVisible(diagnostics.failure.has_value());
    failure_->setText(diagnostics.failure ? LiveDiagnosticModel::failureText(*diagnostics.failure)
                                          : QString());
    send_->setEnabled(!diagnostics.provenPeers.empty());
    if (diagnostics.log != logged_) {
        logged_ = diagnostics.log;
        while (QLayoutItem* item = log_->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        for (size_t i = 0; i < logged_.size(); ++i) {
            QLabel* line = label(QString::fromStdString(logged_[i]), 10, OrviColour::muted, false, true);
            line->setTextInteractionFlags(Qt::TextSelectableByMouse);
            accessibility::setIdentifier(line, "live-diagnostic.log." + QString::number(i));
            log_->addWidget(line);
        }
    }
}

} // namespace orvi
