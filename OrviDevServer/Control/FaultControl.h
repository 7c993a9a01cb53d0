#pragma once

#include "OrviDevServer/Control/FaultRule.h"
#include "OrviDevServer/HTTP/HTTPRequest.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace orvi::devserver {

// The fault rules in force, on both ports, and the requests they hold.
class FaultControl {
  public:
    const std::string& add(FaultRule rule);
    const FaultRule* rule(const std::string& id) const;
    // Clears every rule, releasing what they hold.
    void clear();

    // The first rule of the phase that matches, with one count spent and the hit recorded.
    std::optional<FaultRule> take(const HTTPRequest& request, FaultRule::Phase phase, int64_t now);

    void hold(const std::string& ruleId, std::function<void()> continuation);
    size_t heldCount(const std::string& ruleId) const;
    // Lets every request the rule holds go on; false for an unknown rule.
    bool release(const std::string& ruleId);

  private:
    std::vector<FaultRule> rules_;
    std::map<std::string, std::vector<std::function<void()>>> held_;
};

} // namespace orvi::devserver
