#pragma once

#include "Orvi/Domain/DomainError.h"
#include "Orvi/Groups/GroupMaking.h"
#include "OrviPlatform/UI/ObservableObject.h"

#include <QByteArray>
#include <QCoroTask>

#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace orvi {

// The new-group wizard's state: the name, the members chosen among the contacts, an optional
// picture, and the made group with its link. Creating, storing a picture and making the link each
// run once at a time; a call meanwhile returns at once. Whoever starts its operations holds them until
// they end, and goes before the model. Main thread.
class NewGroupModel : public ObservableObject {
    Q_OBJECT
  public:
    enum class Stage { name, members, picture, done };

    static std::unique_ptr<NewGroupModel> make(std::shared_ptr<GroupMaking> work);

    const std::shared_ptr<GroupMaking>& work() const { return work_; }
    Stage stage() const { return stage_; }
    const std::string& name() const { return name_; }
    void setName(std::string name) { assign(name_, std::move(name)); }
    const std::vector<Relationship>& contacts() const { return contacts_; }
    bool contactsKnown() const { return contactsKnown_; }
    const std::string& query() const { return query_; }
    void setQuery(std::string query) { assign(query_, std::move(query)); }
    const std::set<std::string>& selected() const { return selected_; }
    const std::optional<CanvasPhoto>& picture() const { return picture_; }
    bool importingPicture() const { return importingPicture_; }
    bool creating() const { return creating_; }
    const std::optional<EntityID<ConversationKind>>& conversationId() const { return conversationId_; }
    const std::vector<std::string>& failedToAdd() const { return failedToAdd_; }
    const std::set<std::string>& notAdded() const { return notAdded_; }
    bool pictureFailed() const { return pictureFailed_; }
    const std::optional<GroupLink>& link() const { return link_; }
    bool creatingLink() const { return creatingLink_; }
    bool linkFailed() const { return linkFailed_; }
    const std::optional<DomainError>& error() const { return error_; }

    bool nameIsValid() const;
    // The contacts whose names hold the trimmed query, partners first, then by name regardless of case.
    std::vector<Relationship> candidates() const;
    // The selected contacts who were added.
    std::vector<Relationship> addedContacts() const;
    std::optional<std::filesystem::path> pictureFile() const;

    QCoro::Task<> advance();
    QCoro::Task<> loadContacts();
    // False when there is no earlier step and the wizard is to close.
    bool goBack();
    void toggle(const std::string& userId);
    QCoro::Task<> importPicture(QByteArray bytes);
    QCoro::Task<> create();
    QCoro::Task<> createLink();
    // The wizard has gone: the chosen picture's file is deleted, and so is that of an import still
    // on its way once it ends.
    void discardUnusedPicture();

  private:
    explicit NewGroupModel(std::shared_ptr<GroupMaking> work) : work_(std::move(work)) {}
    void record(const NoteFailure& failure);

    std::shared_ptr<GroupMaking> work_;
    Stage stage_ = Stage::name;
    std::string name_;
    std::vector<Relationship> contacts_;
    bool contactsKnown_ = false;
    std::string query_;
    std::set<std::string> selected_;
    std::optional<CanvasPhoto> picture_;
    bool importingPicture_ = false;
    bool creating_ = false;
    std::optional<EntityID<ConversationKind>> conversationId_;
    std::vector<std::string> failedToAdd_;
    std::set<std::string> notAdded_;
    bool pictureFailed_ = false;
    std::optional<GroupLink> link_;
    bool creatingLink_ = false;
    bool linkFailed_ = false;
    std::optional<DomainError> error_;
    bool discarded_ = false;
};

} // namespace orvi
