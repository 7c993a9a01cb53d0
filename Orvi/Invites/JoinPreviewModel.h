#pragma once

#include "Orvi/Invites/GroupJoining.h"
#include "Orvi/Invites/JoinProblem.h"
#include "OrviPlatform/UI/ObservableObject.h"

#include <QCoroTask>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace orvi {

// The state of a group invitation opened from a link: the group it leads to, its picture, joining
// it, and what stands in the way. Whoever starts its operations holds them until they end. Main thread.
class JoinPreviewModel : public ObservableObject {
    Q_OBJECT
  public:
    static std::unique_ptr<JoinPreviewModel> make(std::string code, std::shared_ptr<GroupJoining> work);

    const std::string& code() const { return code_; }
    // True from the start, so the screen opens on its checking view.
    bool loading() const { return loading_; }
    const std::optional<GroupInvitationPreview>& preview() const { return preview_; }
    const std::optional<std::filesystem::path>& avatar() const { return avatar_; }
    const std::optional<JoinProblem>& problem() const { return problem_; }
    bool joining() const { return joining_; }
    const std::optional<EntityID<ConversationKind>>& joined() const { return joined_; }

    // What keeps the person out of the group: a problem of the invitation itself, else what the
    // preview says (a member has none, a removed person is removed even from a full group).
    std::optional<JoinProblem> groupProblem() const;
    // The problem card replaces the group: no preview, or an invitation that cannot be used.
    bool showsProblemCard() const;
    // The line under the group.
    QString statusKey() const;

    // Fetches the preview again each time; the picture comes after the group is shown.
    QCoro::Task<> load();
    // Once, unless something stands in the way.
    QCoro::Task<> join();

  private:
    JoinPreviewModel(std::string code, std::shared_ptr<GroupJoining> work)
        : code_(std::move(code)), work_(std::move(work)) {}

    std::string code_;
    std::shared_ptr<GroupJoining> work_;
    bool loading_ = true;
    std::optional<GroupInvitationPreview> preview_;
    std::optional<std::filesystem::path> avatar_;
    std::optional<JoinProblem> problem_;
    bool joining_ = false;
    std::optional<EntityID<ConversationKind>> joined_;
};

} // namespace orvi
