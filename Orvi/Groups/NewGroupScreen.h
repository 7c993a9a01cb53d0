#pragma once

#include "Orvi/Groups/NewGroupModel.h"
#include "OrviPlatform/Concurrency/TaskScope.h"

#include <QByteArray>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QScrollArea;
class QVBoxLayout;

namespace orvi {

class DrawPictureView;
class GroupPicture;
class OrviButton;
class OrviText;
class OrviTextField;
class PhotoPicker;

namespace groups {
class MenuButton;
}

// The new-group wizard: a page for the name, one for the members, one for the picture with its
// menu of a photo or a drawing on the pad, and the made group with its invitation link. Pages follow
// the model's stage; the pad takes the place of the pages while it is open. When the wizard leaves
// the navigation stack, the picture it chose but did not use is deleted.
class NewGroupScreen : public QWidget {
    Q_OBJECT
  public:
    // Without a picker the photo library is a file dialog over the screen; `fixturePhoto`, when
    // given, is imported in place of the library.
    NewGroupScreen(std::unique_ptr<NewGroupModel> model, std::function<void()> leave,
                   std::function<void(EntityID<ConversationKind>)> finished,
                   std::optional<QByteArray> fixturePhoto = std::nullopt,
                   std::shared_ptr<PhotoPicker> picker = nullptr, QWidget* parent = nullptr);
    ~NewGroupScreen() override;

    NewGroupModel* model() const { return model_.get(); }
    bool drawing() const { return drawing_; }
    bool copied() const { return copied_; }
    bool nameFocused() const;
    // Steps back, or leaves from the first and last pages.
    void handleBack();
    // The message of the name field: the model's failure before the length.
    std::optional<QString> nameError() const;
    // A page's title and the helper under it.
    static OrviText* stepTitle(const QString& key);
    static OrviText* stepHelper(const QString& key);
    // The waving mascot over a page's title and helper.
    static void addGreeting(QVBoxLayout* column, const QString& titleKey, const QString& helperKey);

  private:
    void modelChanged();
    void scheduleUpdate();
    void showModel();
    void showContent();
    QWidget* framedPage(int step, QWidget* content, QWidget* button, QWidget* fixedHeader = nullptr,
                        QScrollArea** scroll = nullptr);
    QWidget* namePage();
    QWidget* membersPage();
    QWidget* picturePage();
    QWidget* donePage();
    QWidget* contactRow(const Relationship& contact);
    QWidget* groupCard();
    QWidget* notice(const QString& text, const QString& identifier);
    QWidget* linkSection();
    void fillMembers();
    void updatePage();
    void choosePhoto();
    void setDrawing(bool drawing);
    bool eventFilter(QObject* watched, QEvent* event) override;

    std::unique_ptr<NewGroupModel> model_;
    std::function<void()> leave_;
    std::function<void(EntityID<ConversationKind>)> finished_;
    std::optional<QByteArray> fixturePhoto_;
    std::shared_ptr<PhotoPicker> picker_;
    bool libraryOpen_ = false;
    bool drawing_ = false;
    bool copied_ = false;

    bool updatePending_ = false;
    std::optional<NewGroupModel::Stage> shownStage_;
    bool shownDrawing_ = false;
    QPointer<QWidget> content_;
    // The parts of the shown page that follow the model.
    QPointer<OrviTextField> nameField_;
    QPointer<OrviButton> continue_;
    QPointF dragStart_;
    QPointer<QVBoxLayout> memberList_;
    QPointer<GroupPicture> picture_;
    QPointer<groups::MenuButton> pictureMenu_;
    QPointer<QWidget> badgeSpinner_;
    QPointer<OrviText> pictureError_;
    QPointer<OrviButton> create_;
    QPointer<QVBoxLayout> linkHolder_;
    QPointer<QScrollArea> doneScroll_;
    bool linkShown_ = false;
    TaskScope tasks_;
};

} // namespace orvi
