#pragma once

#include "OrviCore/Json/Sink.h"

#include <algorithm>
#include <functional>
#include <span>
#include <string_view>

namespace orvi::json {

// One member of an object, written when its turn in key order comes.
struct Member {
    std::string_view key;
    std::function<void(Sink&)> write;
};

// Writes the members into the open object in key order, so that a text writer has nothing to move
// (moving the members of a large document into place costs as much again as writing them).
inline void writeInKeyOrder(Sink& out, std::span<Member> members) {
    std::ranges::sort(members, {}, &Member::key);
    for (const Member& member : members) {
        out.key(member.key);
        member.write(out);
    }
}

} // namespace orvi::json
