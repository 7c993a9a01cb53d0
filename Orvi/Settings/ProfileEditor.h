#pragma once

#include "Orvi/Settings/SettingsModel.h"
#include "OrviPlatform/Concurrency/TaskScope.h"
#include "OrviPlatform/UI/HeldWork.h"

#include <QWidget>

#include <functional>
#include <memory>

class QAbstractButton;
class QBoxLayout;

namespace orvi {

class FirstThatFits;
class OrviButton;
class OrviSpinner;
class OrviText;
class OrviTextField;
class ProfilePicture;

// The profile card's content: the picture and the name with the edit and picture buttons, or the
// inline name editor with its limit; a placeholder while the first load runs and a failure text
// after a load that found no profile. It changes only the model's draft and hands every picture
// action to the screen. Main thread.
class ProfileEditor : public QWidget, public HeldWork {
    Q_OBJECT
  public:
    struct Actions {
        std::function<void()> choosePicture; // the photo picker
        std::function<void()> pictureMenu;   // change or remove
    };

    ProfileEditor(SettingsModel& model, Actions actions, QWidget* parent = nullptr);
    void endWork() override { tasks_.end(); }

  private:
    QWidget* makeIdentityRow();
    QWidget* makeActions(bool icons);
    QWidget* makeNameEditor();
    void refresh();
    void pictureButtonTapped();

    SettingsModel& model_;
    Actions actions_;
    QWidget* identity_ = nullptr;
    QAbstractButton* pictureButton_ = nullptr;
    ProfilePicture* picture_ = nullptr;
    OrviSpinner* pictureSpinner_ = nullptr;
    OrviText* name_ = nullptr;
    FirstThatFits* actionRow_ = nullptr;
    std::vector<OrviButton*> pictureButtons_;
    std::vector<QBoxLayout*> actionLayouts_;
    QWidget* editor_ = nullptr;
    OrviTextField* field_ = nullptr;
    OrviButton* cancel_ = nullptr;
    OrviButton* save_ = nullptr;
    QWidget* placeholder_ = nullptr;
    OrviText* failed_ = nullptr;
    TaskScope tasks_;
};

} // namespace orvi
