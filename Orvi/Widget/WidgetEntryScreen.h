#pragma once

#include "Orvi/Domain/EntityID.h"
#include "OrviPlatform/Concurrency/TaskScope.h"

#include <QImage>
#include <QWidget>

#include <functional>
#include <memory>

namespace orvi {

class OrviText;
class WidgetEntryModel;

// The screen a tap on the home-screen widget opens: the conversation's drawing as a large card that
// continues drawing on it, and a button for a new note. It forwards straight to a new note when the
// route asks for one or the conversation has no drawing; a conversation or note that can no longer
// be opened is said so on the card. Main thread.
class WidgetEntryScreen : public QWidget {
    Q_OBJECT
  public:
    struct Actions {
        std::function<void(EntityID<NoteKind>)> edit;
        std::function<void()> newNote;
        std::function<void()> back;
    };

    WidgetEntryScreen(std::unique_ptr<WidgetEntryModel> model, bool startNew, Actions actions,
                      QWidget* parent = nullptr);
    ~WidgetEntryScreen() override;

    const WidgetEntryModel& model() const { return *model_; }

  protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    class Card;
    class PictureArea;
    class NewNoteButton;

    void start();
    void edit();
    void showModel();

    std::unique_ptr<WidgetEntryModel> model_;
    const bool startNew_;
    Actions actions_;
    Card* card_;
    PictureArea* picture_;
    QWidget* row_;
    NewNoteButton* newNote_;
    bool started_ = false;
    TaskScope tasks_;
};

} // namespace orvi
