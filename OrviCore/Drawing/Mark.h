#pragma once

#include "OrviCore/Drawing/ChunkedList.h"
#include "OrviCore/Drawing/Fill.h"
#include "OrviCore/Drawing/Sticker.h"
#include "OrviCore/Drawing/Stroke.h"
#include "OrviCore/Drawing/StyleEdit.h"

#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace orvi {

// The case of a mark without its payload.
enum class EditKind { stroke, sticker, fill, style };

// One drawing operation. Marks are painted in list order, first to last.
//
// A value whose payload never changes once made, so copies share it: a draft's versions, its logs
// and its gestures hold the same strokes and fills instead of copies of their points and masks.
class Mark {
  public:
    static Mark ink(Stroke stroke) { return Mark(std::move(stroke)); }
    static Mark image(Sticker sticker) { return Mark(std::move(sticker)); }
    static Mark fill(Fill fill) { return Mark(std::move(fill)); }
    static Mark restyle(StyleEdit edit) { return Mark(std::move(edit)); }

    // The payload of the case, or null for another case.
    const Stroke* ink() const { return std::get_if<Stroke>(payload_.get()); }
    const Sticker* image() const { return std::get_if<Sticker>(payload_.get()); }
    const Fill* fill() const { return std::get_if<Fill>(payload_.get()); }
    const StyleEdit* restyle() const { return std::get_if<StyleEdit>(payload_.get()); }

    EditKind kind() const { return static_cast<EditKind>(payload_->index()); }
    // The payload's own id. Inline and by case, since every list operation on marks asks for it.
    const std::string& id() const {
        switch (kind()) {
        case EditKind::stroke:
            return std::get<Stroke>(*payload_).strokeID;
        case EditKind::sticker:
            return std::get<Sticker>(*payload_).stickerID;
        case EditKind::fill:
            return std::get<Fill>(*payload_).fillID;
        case EditKind::style:
            break;
        }
        return std::get<StyleEdit>(*payload_).editID;
    }

    // Rebuilds a mark list from its four payload lists and its kinds in paint order. Without a kind
    // list whose counts match, the order is stickers, fills, strokes, style edits.
    static std::vector<Mark> sequence(std::vector<Stroke> strokes, std::vector<Sticker> stickers,
                                      std::vector<Fill> fills, std::vector<StyleEdit> styles,
                                      const std::vector<EditKind>& order);

    // Whether both are copies of one mark, not merely equal.
    bool sharesPayload(const Mark& other) const { return payload_ == other.payload_; }

    friend bool operator==(const Mark& a, const Mark& b) {
        return a.payload_ == b.payload_ || *a.payload_ == *b.payload_;
    }

  private:
    // In the order of EditKind.
    using Payload = std::variant<Stroke, Sticker, Fill, StyleEdit>;
    explicit Mark(Payload payload) : payload_(std::make_shared<const Payload>(std::move(payload))) {}

    std::shared_ptr<const Payload> payload_;
};

// Marks in paint order, as a draft holds them: its versions share what they do not change.
using MarkList = ChunkedList<Mark>;

// The payloads of one kind and the kind of every mark, in list order.
std::vector<Stroke> strokes(const std::vector<Mark>& marks);
std::vector<Sticker> stickers(const std::vector<Mark>& marks);
std::vector<Fill> fills(const std::vector<Mark>& marks);
std::vector<StyleEdit> styles(const std::vector<Mark>& marks);
std::vector<EditKind> order(const std::vector<Mark>& marks);

} // namespace orvi
