#include "Orvi/Invites/JoinPreviewModel.h"

namespace orvi {

namespace {

bool blocksTheInvitation(std::optional<JoinProblem> problem) {
    return problem == JoinProblem::expired || problem == JoinProblem::revoked ||
           problem == JoinProblem::invalid;
}

} // namespace

std::unique_ptr<JoinPreviewModel> JoinPreviewModel::make(std::string code,
                                                         std::shared_ptr<GroupJoining> work) {
    return std::unique_ptr<JoinPreviewModel>(new JoinPreviewModel(std::move(code), std::move(work)));
}

std::optional<JoinProblem> JoinPreviewModel::groupProblem() const {
    if (blocksTheInvitation(problem_) || problem_ == JoinProblem::full || problem_ == JoinProblem::removed) {
        return problem_;
    }
    if (!preview_ || preview_->alreadyMember) {
        return std::nullopt;
    }
    if (preview_->removed) {
        return JoinProblem::removed;
    }
    if (preview_->full) {
        return JoinProblem::full;
    }
    return std::nullopt;
}

bool JoinPreviewModel::showsProblemCard() const {
    return !loading_ && (!preview_ || blocksTheInvitation(groupProblem()));
}

QString JoinPreviewModel::statusKey() const {
    if (preview_ && preview_->alreadyMember) {
        return "join_already_member";
    }
    const auto group = groupProblem();
    if (group == JoinProblem::removed) {
        return "join_removed";
    }
    if (group == JoinProblem::full) {
        return "join_full";
    }
    if (problem_ == JoinProblem::offline) {
        return "join_offline";
    }
    if (problem_ == JoinProblem::unknown) {
        return "join_failed";
    }
    return "join_prompt";
}

QCoro::Task<> JoinPreviewModel::load() {
    assign(loading_, true);
    assign(problem_, std::nullopt);
    auto code = code_;
    auto previewed = co_await work_->preview(std::move(code));
    if (!previewed) {
        assign(problem_, joinProblem(previewed.error()));
        assign(loading_, false);
        co_return;
    }
    const std::optional<std::string> mediaId = previewed->avatarMediaId;
    assign(preview_, std::move(*previewed));
    assign(loading_, false);
    if (mediaId) {
        auto avatarCode = code_;
        auto id = *mediaId;
        auto avatar = co_await work_->avatar(std::move(avatarCode), std::move(id));
        assign(avatar_, std::move(avatar));
    }
}

QCoro::Task<> JoinPreviewModel::join() {
    if (joining_ || joined_ || groupProblem() || !preview_) {
        co_return;
    }
    assign(joining_, true);
    assign(problem_, std::nullopt);
    auto code = code_;
    auto joined = co_await work_->join(std::move(code));
    if (joined) {
        assign(joined_, std::move(*joined));
    } else {
        assign(problem_, joinProblem(joined.error()));
    }
    assign(joining_, false);
}

} // namespace orvi
