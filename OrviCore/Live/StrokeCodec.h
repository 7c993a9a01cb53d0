#pragma once

#include "OrviCore/Live/LiveOperations.h"
#include "OrviCore/Wire/LiveWireEnvelope.h"

#include <optional>

// Strokes onto live envelopes and back. Decoding is where a peer's stroke is judged: whatever it
// refuses the receiver ignores.
namespace orvi::StrokeCodec {

// `into` with only its payload replaced; every header field stays as the caller set it.
LiveWire::Envelope encode(const LiveStrokeOperation& operation, LiveWire::Envelope into);

// None for another payload or one that breaks a rule: an unknown tool, a width that is not finite
// and above 0, an empty id, a bad point list, glitter colours before version 4 or not fitting the
// glitter tool, a recipe before version 5 or not matching the tool and version. A brush version of 0
// reads as 1.
std::optional<LiveStrokeOperation> decode(const LiveWire::Envelope& envelope);

} // namespace orvi::StrokeCodec
