#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace orvi::devserver {

// A path written with "/" between its segments, where a segment "*" stands for any one segment and
// "**" for any number of them (none included). Fault rules select requests with it.
class PathPattern {
  public:
    static PathPattern parse(std::string_view text);

    bool matches(const std::vector<std::string>& path) const;
    const std::string& text() const { return text_; }

  private:
    std::vector<std::string> segments_;
    std::string text_;
};

} // namespace orvi::devserver
