#pragma once

#include "OrviCore/Live/LiveOperations.h"
#include "OrviCore/Wire/LiveWireEnvelope.h"

#include <optional>
#include <string>

// Restyles onto live envelopes and back.
namespace orvi::StyleCodec {

// `into` with only its payload replaced.
LiveWire::Envelope encode(const StyleEdit& edit, LiveWire::Envelope into);
LiveWire::Envelope withdraw(const std::string& editId, LiveWire::Envelope into);

// An edit whose four ids are all given, or a withdrawal with its id; none for anything else.
std::optional<LiveStyleOperation> decode(const LiveWire::Envelope& envelope);

} // namespace orvi::StyleCodec
