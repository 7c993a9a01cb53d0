#pragma once

#include <memory>
#include <optional>
#include <string_view>

namespace orvi::json {

class Reader;

// A document parsed by simdjson, for reading large files at speed through a `Reader`. It takes
// less than `parse` does, never more: text that simdjson refuses, and text with a byte-order mark
// or a \u escape, where the two parsers could disagree, give none. A reader of it knows whether
// reading failed but not where; a caller that meets an error reads the text again through `parse`
// to report it, so every error is the one `parse` and its reader give.
class FastDocument {
  public:
    static std::optional<FastDocument> parse(std::string_view text);

    FastDocument(FastDocument&&) noexcept;
    FastDocument& operator=(FastDocument&&) noexcept;
    ~FastDocument();

  private:
    friend class Reader;
    struct State;

    explicit FastDocument(std::unique_ptr<State> state);

    std::unique_ptr<State> state_;
};

} // namespace orvi::json
