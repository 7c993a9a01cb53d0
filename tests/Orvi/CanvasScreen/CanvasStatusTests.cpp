#include "tests/Orvi/CanvasScreen/ScreenTesting.h"

#include "Orvi/CanvasScreen/CanvasStatus.h"
#include "OrviPlatform/Resources/Localization.h"

#include <QAbstractButton>
#include <QLabel>
#include <QVBoxLayout>

using namespace orvi;
using namespace orvi::testing;

namespace {

QStringList keys(CanvasModel& model, TaskScope& tasks) {
    QStringList all;
    for (const auto& row : canvasStatusRows(model, tasks)) {
        all.append(row.key);
    }
    return all;
}

const StatusRow* row(const std::vector<StatusRow>& rows, const QString& key) {
    auto found =
        std::find_if(rows.begin(), rows.end(), [&](const StatusRow& each) { return each.key == key; });
    return found == rows.end() ? nullptr : &*found;
}

class StatusTest : public ScreenTest {
  protected:
    void SetUp() override {
        ScreenTest::SetUp();
        notes->note = Note{.noteId = "n1", .conversationId = "c1", .currentSequence = 3, .updatedAt = 1000};
        model = makeModel(CanvasTarget::note(EntityID<NoteKind>("n1")), {.contributions = notes});
        QCoro::waitFor(model->opening().open());
    }

    std::shared_ptr<NoteService> notes = std::make_shared<NoteService>();
    std::shared_ptr<CanvasModel> model;
    // What the rows' buttons start.
    TaskScope tasks;
};

TEST_F(StatusTest, TheHintFollowsTheToolInItsOrder) {
    EXPECT_TRUE(keys(*model, tasks).isEmpty());
    model->images().chooseImageTool(true);
    auto rows = canvasStatusRows(*model, tasks);
    ASSERT_EQ(rows.size(), 1U);
    EXPECT_EQ(rows[0].message, localized("canvas_tap_to_add_sticker"));
    EXPECT_TRUE(rows[0].actions.empty());
    model->images().chooseImageTool(false);
    EXPECT_EQ(canvasStatusRows(*model, tasks)[0].message, localized("canvas_tap_to_add_picture"));
    model->text().chooseWriteTool();
    EXPECT_EQ(canvasStatusRows(*model, tasks)[0].message, localized("canvas_tap_to_write"));
}

TEST_F(StatusTest, WaitingAndRefusedSendsHaveTheirRowsAndButtons) {
    notes->queued = {{"p1", {}, std::nullopt},
                     {"p2", {}, PendingFailure::stuck},
                     {"p3", {}, std::nullopt},
                     {"p4", {}, PendingFailure::conflict}};
    QCoro::waitFor(model->opening().reloadQueuedContributions());
    auto rows = canvasStatusRows(*model, tasks);
    EXPECT_EQ(keys(*model, tasks), (QStringList{"waiting", "blocked-p2", "blocked-p4"}));
    EXPECT_EQ(row(rows, "waiting")->message, localizedFormat("canvas_waiting_to_send", {"2"}));
    EXPECT_EQ(row(rows, "waiting")->identifier, "canvas.waiting");
    EXPECT_EQ(row(rows, "blocked-p2")->message, localized("pending_stuck"));
    EXPECT_EQ(row(rows, "blocked-p4")->message, localized("pending_not_sent"));
    ASSERT_EQ(row(rows, "blocked-p2")->actions.size(), 2U);
    EXPECT_EQ(row(rows, "blocked-p2")->actions[0].title, "common_try_again");

    row(rows, "blocked-p2")->actions[0].perform();
    waitUntil([&] { return !keys(*model, tasks).contains("blocked-p2"); });
    EXPECT_EQ(notes->retried, std::vector<std::string>{"p2"});
    EXPECT_EQ(row(canvasStatusRows(*model, tasks), "waiting")->message,
              localizedFormat("canvas_waiting_to_send", {"3"}));

    rows = canvasStatusRows(*model, tasks);
    row(rows, "blocked-p4")->actions[1].perform();
    waitUntil([&] { return !keys(*model, tasks).contains("blocked-p4"); });
    EXPECT_EQ(notes->discarded, std::vector<std::string>{"p4"});
}

TEST_F(StatusTest, EachFailureHasItsDismissableRowAndDismissingOneLeavesTheOthers) {
    model->images().pictureUnreadable();
    model->live().setPostedBy("Mia %1 <img src=x>");
    drafts->failSaves = true;
    drawLine(*model);
    settle(*model);
    auto rows = canvasStatusRows(*model, tasks);
    EXPECT_EQ(keys(*model, tasks), (QStringList{"image-failed", "posted-by", "save-failed"}));
    // The name is shown as written, markers and markup included.
    EXPECT_EQ(row(rows, "posted-by")->message,
              localizedFormat("canvas_posted_note_toast", {isolatedName("Mia %1 <img src=x>")}));
    EXPECT_TRUE(row(rows, "posted-by")->message.contains("Mia %1 <img src=x>"));
    row(rows, "image-failed")->actions[0].perform();
    EXPECT_FALSE(model->images().imageFailed());
    EXPECT_EQ(keys(*model, tasks), (QStringList{"posted-by", "save-failed"}));
    drafts->failSaves = false;
    row(canvasStatusRows(*model, tasks), "save-failed")->actions[0].perform();
    EXPECT_EQ(keys(*model, tasks), (QStringList{"posted-by"}));
}

TEST_F(StatusTest, RowsWithoutButtonsLetTouchesThroughAndRowsWithButtonsTakeThem) {
    model->live().setPostedBy("Mia");
    model->images().pictureUnreadable();
    CanvasStatus status(*model);
    EXPECT_EQ(status.objectName(), "canvas.status");
    auto* posted = status.findChild<QWidget*>("canvas.posted-by");
    ASSERT_TRUE(posted);
    EXPECT_TRUE(posted->testAttribute(Qt::WA_TransparentForMouseEvents));
    const auto buttons = status.findChildren<QAbstractButton*>();
    ASSERT_EQ(buttons.size(), 1);
    EXPECT_FALSE(buttons[0]->parentWidget()->testAttribute(Qt::WA_TransparentForMouseEvents));
    buttons[0]->click();
    EXPECT_FALSE(model->images().imageFailed());
    EXPECT_TRUE(status.findChildren<QAbstractButton*>().isEmpty());
}

TEST_F(StatusTest, ALongMessageWrapsInsideThePaperWidthBesideItsButtons) {
    notes->queued = {{"p1", {}, PendingFailure::device}, {"p2", {}, std::nullopt}};
    QCoro::waitFor(model->opening().reloadQueuedContributions());
    // As wide as the paper on a phone, the status line in it as the screen holds it.
    QWidget paper;
    paper.resize(342, 400);
    auto* column = new QVBoxLayout(&paper);
    auto* status = new CanvasStatus(*model);
    column->addWidget(status, 0, Qt::AlignHCenter | Qt::AlignTop);
    paper.show();
    for (int turn = 0; turn < 3; ++turn) {
        QCoreApplication::processEvents(); // the layouts' requests
    }
    for (const QString id : {"canvas.blocked", "canvas.waiting"}) {
        auto* capsule = status->findChild<QWidget*>(id);
        ASSERT_TRUE(capsule) << id.toStdString();
        EXPECT_TRUE(paper.rect().contains(QRect(capsule->mapTo(&paper, QPoint()), capsule->size())))
            << id.toStdString() << " stays inside the paper";
        auto* message = capsule->findChild<QLabel*>();
        ASSERT_TRUE(message);
        const QSize needed(message->width(), message->heightForWidth(message->width()));
        EXPECT_GE(message->height(), needed.height()) << id.toStdString() << ": every line of it shows";
        EXPECT_GE(message->width(), message->minimumSizeHint().width()) << id.toStdString();
    }
}

} // namespace
