#include "Orvi/CanvasScreen/CanvasStatus.h"

#include "Orvi/Canvas/Model/CanvasModel.h"
#include "Orvi/DesignSystem/OrviButton.h"
#include "Orvi/DesignSystem/OrviColours.h"
#include "Orvi/DesignSystem/OrviTextStyle.h"
#include "Orvi/Tools/ScreenColours.h"
#include "OrviCore/Codecs/MediaPolicy.h"
#include "OrviPlatform/Resources/Localization.h"
#include "OrviPlatform/UI/Accessibility.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

#include <QCoroTask>

namespace orvi {

namespace {

QString hintKey(const CanvasModel& model) {
    if (model.text().choosingTextSpot()) {
        return "canvas_tap_to_write";
    }
    if (model.images().importingImage()) {
        return "canvas_adding_photo";
    }
    if (model.images().imageTool() && !model.hand().heldLook()) {
        return model.images().stickerTool() ? "canvas_tap_to_add_sticker" : "canvas_tap_to_add_picture";
    }
    return {};
}

QString refusalKey(PendingFailure failure) {
    switch (failure) {
    case PendingFailure::offline:
    case PendingFailure::conflict:
        return "pending_not_sent";
    case PendingFailure::rejected:
        return "pending_refused";
    case PendingFailure::compatibility:
        return "pending_compatibility";
    case PendingFailure::device:
        return "pending_unreadable";
    case PendingFailure::stuck:
        return "pending_stuck";
    }
    return "pending_not_sent";
}

QString newNoteFailureKey(NewNoteFailure failure) {
    switch (failure) {
    case NewNoteFailure::photo:
        return "new_note_failure_photo";
    case NewNoteFailure::create:
        return "new_note_failure_create";
    case NewNoteFailure::queue:
        return "new_note_failure_queue";
    }
    return "new_note_failure_create";
}

// The status line's work ends before its screen's model goes.
QCoro::Task<> retryQueued(CanvasModel& model, std::string pendingId) {
    if (auto contributions = model.setup().services().contributions) {
        co_await contributions->retry(std::move(pendingId));
    }
    co_await model.opening().reloadQueuedContributions();
}

// A row whose one button clears its failure on the model, while the model lives.
StatusRow dismissable(const QString& key, QString message, QPointer<CanvasModel> model,
                      void (*dismiss)(CanvasModel&)) {
    return {key, std::move(message), {}, {{"canvas_dismiss", [model, dismiss] {
                                               if (model) {
                                                   dismiss(*model);
                                               }
                                           }}}};
}

// A row's capsule: its message and buttons on a dark pill.
class StatusCapsule : public QWidget {
  public:
    explicit StatusCapsule(const StatusRow& row) {
        accessibility::setIdentifier(this, row.identifier);
        auto* line = new QHBoxLayout(this);
        line->setContentsMargins(14, 8, 14, 8);
        line->setSpacing(10);
        auto* message =
            new OrviText(row.message, OrviTextStyle::labelLarge, ThemeColour::fixed(OrviColour::text));
        line->addWidget(message, 1);
        // Centred beside a message that takes more lines where it is wider than the paper; their
        // own fixed height would otherwise hold the row to one line and cut the message.
        for (const auto& action : row.actions) {
            auto* button = new OrviTextAction(action.title, OrviColour::accent, std::nullopt,
                                              {.minimumHeight = 0, .horizontalPadding = 0},
                                              [perform = action.perform] { perform(); });
            // The buttons keep their size on the paper at the larger text sizes.
            setDynamicTypeCap(button, ContentSizeCategory::large);
            line->addWidget(button, 0, Qt::AlignVCenter);
        }
        if (row.actions.empty()) {
            // One combined element that lets touches through to the canvas.
            setAttribute(Qt::WA_TransparentForMouseEvents);
            accessibility::setLabel(this, row.message);
        }
    }

  protected:
    // A row with buttons takes the touches on it, so that a near miss of a button draws nothing.
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor fill = QColor::fromRgba(OrviColour::background);
        fill.setAlphaF(screenColours::rowOpacity);
        QPainterPath capsule;
        capsule.addRoundedRect(rect(), height() / 2.0, height() / 2.0);
        painter.fillPath(capsule, fill);
    }
};

} // namespace

std::vector<StatusRow> canvasStatusRows(CanvasModel& model, TaskScope& tasks) {
    std::vector<StatusRow> rows;
    QPointer<CanvasModel> guarded = &model;
    if (const QString hint = hintKey(model); !hint.isEmpty()) {
        rows.push_back({"hint", localized(hint), {}, {}});
    }
    if (model.images().imageFailed()) {
        rows.push_back(dismissable("image-failed", localized("canvas_image_failed"), guarded,
                                   [](CanvasModel& canvas) { canvas.images().dismissImageFailed(); }));
    }
    if (model.images().imageLimitHit()) {
        rows.push_back(dismissable(
            "image-limit",
            localizedFormat("canvas_image_limit", {QString::number(MediaPolicy::maxStickersPerRevision)}),
            guarded, [](CanvasModel& canvas) { canvas.images().clearImageLimitHit(); }));
    }
    if (model.fills().fillFailed()) {
        rows.push_back(dismissable("fill-failed", localized("canvas_fill_failed"), guarded,
                                   [](CanvasModel& canvas) { canvas.fills().dismissFillFailed(); }));
    }
    if (model.opening().openFailed()) {
        rows.push_back(
            {"open-failed",
             localized(model.opening().openingPicture() ? "canvas_open_preview_only" : "canvas_open_failed"),
             "canvas.open-failed",
             {}});
    }
    int64_t waiting = 0;
    std::vector<StatusRow> refused;
    for (const auto& queued : model.opening().queued()) {
        if (!queued.failure) {
            ++waiting;
            continue;
        }
        const std::string pendingId = queued.pendingId;
        refused.push_back({"blocked-" + QString::fromStdString(pendingId),
                           localized(refusalKey(*queued.failure)),
                           "canvas.blocked",
                           {{"common_try_again",
                             [&tasks, guarded, pendingId] {
                                 if (guarded) {
                                     tasks.start(retryQueued(*guarded, pendingId));
                                 }
                             }},
                            {"canvas_discard", [&tasks, guarded, pendingId] {
                                 if (guarded) {
                                     tasks.start(guarded->opening().discardQueuedContribution(pendingId));
                                 }
                             }}}});
    }
    if (waiting > 0) {
        rows.push_back({"waiting",
                        localizedFormat("canvas_waiting_to_send", {QString::number(waiting)}),
                        "canvas.waiting",
                        {}});
    }
    std::move(refused.begin(), refused.end(), std::back_inserter(rows));
    if (const auto& name = model.live().postedBy()) {
        rows.push_back(
            {"posted-by",
             localizedFormat("canvas_posted_note_toast", {isolatedName(QString::fromStdString(*name))}),
             "canvas.posted-by",
             {}});
    }
    if (model.posts().conversationGone()) {
        rows.push_back(
            {"conversation-gone", localized("canvas_conversation_gone"), "canvas.conversation-gone", {}});
    }
    if (const auto& failure = model.posts().postFailure()) {
        rows.push_back(dismissable("new-note-failed", localized(newNoteFailureKey(*failure)), guarded,
                                   [](CanvasModel& canvas) { canvas.posts().dismissPostFailure(); }));
    }
    if (model.document().saveError()) {
        rows.push_back(dismissable("save-failed", localized("canvas_save_failed"), guarded,
                                   [](CanvasModel& canvas) { canvas.document().dismissSaveError(); }));
        rows.back().identifier = "canvas.save-failed";
    }
    return rows;
}

CanvasStatus::CanvasStatus(CanvasModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    accessibility::setIdentifier(this, "canvas.status");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    // Centred, and as tall as its rows are for the width: a vertical alignment would hold the
    // column to the rows' one-line heights and cut a message that takes more lines.
    column->setAlignment(Qt::AlignHCenter);
    follow(&model, this, [this] { rebuild(); });
}

void CanvasStatus::rebuild() {
    auto rows = canvasStatusRows(model_, tasks_);
    const auto keys = [](const std::vector<StatusRow>& list) {
        QStringList all;
        for (const auto& row : list) {
            all.append(row.key + "\n" + row.message);
        }
        return all;
    };
    if (!rows_.empty() && keys(rows) == keys(rows_)) {
        rows_ = std::move(rows);
        return;
    }
    rows_ = std::move(rows);
    auto* column = static_cast<QVBoxLayout*>(layout());
    while (auto* item = column->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const auto& row : rows_) {
        column->addWidget(new StatusCapsule(row), 0, Qt::AlignHCenter);
    }
    setVisible(!rows_.empty());
    adjustSize();
}

} // namespace orvi
