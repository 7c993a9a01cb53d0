#include "Orvi/Invites/JoinProblem.h"

#include <array>
#include <string_view>

namespace orvi {

JoinProblem joinProblem(const NoteFailure& failure) {
    const auto error = domainError(failure);
    if (!error) {
        return JoinProblem::unknown;
    }
    if (*error == DomainError::offline()) {
        return JoinProblem::offline;
    }
    const auto* service = std::get_if<DomainError::Service>(&error->value);
    if (!service || !service->code) {
        return JoinProblem::unknown;
    }
    static constexpr std::array<std::pair<std::string_view, JoinProblem>, 5> codes{{
        {"INVITATION_EXPIRED", JoinProblem::expired},
        {"INVITATION_REVOKED", JoinProblem::revoked},
        {"INVALID_INVITATION", JoinProblem::invalid},
        {"GROUP_FULL", JoinProblem::full},
        {"REMOVED_FROM_GROUP", JoinProblem::removed},
    }};
    for (const auto& [code, problem] : codes) {
        if (*service->code == code) {
            return problem;
        }
    }
    return JoinProblem::unknown;
}

std::pair<QString, QString> keys(JoinProblem problem) {
    switch (problem) {
    case JoinProblem::expired:
        return {"join_expired_title", "join_new_link_body"};
    case JoinProblem::revoked:
        return {"join_revoked_title", "join_new_link_body"};
    case JoinProblem::invalid:
        return {"join_invalid_title", "join_invalid_body"};
    case JoinProblem::full:
        return {"join_full_title", "join_full_body"};
    case JoinProblem::removed:
        return {"join_removed_title", "join_removed_body"};
    case JoinProblem::offline:
        return {"join_check_failed_title", "join_check_offline_body"};
    case JoinProblem::unknown:
        break;
    }
    return {"join_check_failed_title", "join_check_unknown_body"};
}

} // namespace orvi
