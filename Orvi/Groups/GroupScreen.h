#pragma once

#include "Orvi/Groups/GroupModel.h"
#include "OrviPlatform/Concurrency/TaskScope.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <variant>

class QScrollArea;
class QVBoxLayout;

namespace orvi {

class Alert;
class OrviButton;
class OrviTextField;
class Sheet;

namespace groups {
class MenuButton;
}

// Where a group is run: its members with their roles and the options each offers, the add panel,
// the invitation links, the removed people and rename and leave in the header's menu; removing a
// member, handing the group over and leaving are confirmed first. The screen keeps only what it
// presents; everything else follows the model, whose operations it starts and holds until they end.
class GroupScreen : public QWidget {
    Q_OBJECT
  public:
    struct Confirmation {
        struct Remove {
            GroupMember member;
            friend bool operator==(const Remove&, const Remove&) = default;
        };
        struct Transfer {
            GroupMember member;
            friend bool operator==(const Transfer&, const Transfer&) = default;
        };
        struct Leave {
            friend bool operator==(Leave, Leave) = default;
        };
        std::variant<Remove, Transfer, Leave> value;
        // "remove-" or "transfer-" and the member's id, or "leave".
        QString id() const;
        friend bool operator==(const Confirmation&, const Confirmation&) = default;
    };

    GroupScreen(std::unique_ptr<GroupModel> model, std::function<void()> back,
                std::function<void()> leftGroup, QWidget* parent = nullptr);
    ~GroupScreen() override;

    GroupModel* model() const { return model_.get(); }
    bool adding() const { return adding_; }
    bool renaming() const { return renaming_; }
    const QString& newName() const { return newName_; }
    const std::optional<Confirmation>& confirming() const { return confirming_; }
    bool copied() const { return copied_; }

    // The add panel's candidates: the addable contacts whose names hold the trimmed query.
    std::vector<Relationship> candidates() const;
    // "group_link_nobody", or "group_link_joined" with the count.
    static QString joinedText(int64_t count);

  protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    void modelChanged();
    void scheduleRebuild();
    void rebuild();
    QWidget* makeHeader();
    QWidget* makeMainColumn();
    QWidget* addMembersButton();
    QWidget* memberRow(const GroupMember& member);
    QWidget* linkCard();
    QWidget* linkRow(const GroupLinkSummary& link);
    QWidget* freshLinkActions(const std::string& url);
    QWidget* removedSection();
    QWidget* removalRow(const GroupRemoval& removal);
    QWidget* makeAddPanel();
    void fillAddList();
    QWidget* addRow(const Relationship& contact);
    void openRename();
    QWidget* renameForm();
    void updateRenameForm();
    void confirm(Confirmation confirmation);
    void updateAlert();
    void setAdding(bool adding);

    std::unique_ptr<GroupModel> model_;
    std::function<void()> back_;
    std::function<void()> leftGroup_;
    bool adding_ = false;
    bool renaming_ = false;
    QString newName_;
    std::optional<Confirmation> confirming_;
    QString query_;
    bool copied_ = false;

    bool shownBefore_ = false;
    bool seenLeft_ = false;
    bool rebuildPending_ = false;
    QWidget* main_ = nullptr;
    groups::MenuButton* options_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QPointer<QWidget> column_;
    QWidget* addPanel_ = nullptr;
    QVBoxLayout* addList_ = nullptr;
    QPointer<Sheet> sheet_;
    QPointer<OrviTextField> renameField_;
    QPointer<OrviButton> renameSave_;
    QPointer<Alert> alert_;
    // The membership watch of the current showing.
    TaskScope following_;
    TaskScope tasks_;
};

} // namespace orvi
