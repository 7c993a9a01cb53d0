#include "OrviDevServer/Control/FaultControl.h"

#include <QUuid>

#include <algorithm>

namespace orvi::devserver {

const std::string& FaultControl::add(FaultRule rule) {
    rule.id = QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
    rules_.push_back(std::move(rule));
    return rules_.back().id;
}

const FaultRule* FaultControl::rule(const std::string& id) const {
    const auto found = std::ranges::find(rules_, id, &FaultRule::id);
    return found == rules_.end() ? nullptr : &*found;
}

void FaultControl::clear() {
    rules_.clear();
    auto held = std::exchange(held_, {});
    for (auto& [id, continuations] : held) {
        for (auto& continuation : continuations) {
            continuation();
        }
    }
}

std::optional<FaultRule> FaultControl::take(const HTTPRequest& request, FaultRule::Phase phase, int64_t now) {
    for (auto& rule : rules_) {
        if (rule.phase == phase && rule.matches(request.method, request.path)) {
            --rule.remaining;
            rule.hits.push_back({request.method, request.pathText(), now});
            return rule;
        }
    }
    return std::nullopt;
}

void FaultControl::hold(const std::string& ruleId, std::function<void()> continuation) {
    held_[ruleId].push_back(std::move(continuation));
}

size_t FaultControl::heldCount(const std::string& ruleId) const {
    const auto found = held_.find(ruleId);
    return found == held_.end() ? 0 : found->second.size();
}

bool FaultControl::release(const std::string& ruleId) {
    if (!rule(ruleId)) {
        return false;
    }
    auto continuations = std::exchange(held_[ruleId], {});
    held_.erase(ruleId);
    for (auto& continuation : continuations) {
        continuation();
    }
    return true;
}

} // namespace orvi::devserver
