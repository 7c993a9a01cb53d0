#pragma once

#include "OrviCore/Wire/LiveWireText.h"
#include "OrviCore/Wire/ProtoFieldDescriptor.h"
#include "OrviCore/Wire/ProtoReader.h"
#include "OrviCore/Wire/ProtoWriter.h"
#include "OrviCore/Wire/RevisionOperations.h"

#include <cstdint>
#include <vector>

// A stroke travels while it is drawn: a begin with its style and first points, further points,
// then an end or a cancel. Point counts, tools and texts are bounded by the live session logic.
namespace orvi::LiveWire {

// The point record of the revision messages: the same fields, numbers and bytes.
using Point = RevisionWire::Point;

struct StrokeBegin {
    Text strokeId;
    uint32_t tool = 0; // live tool number, 0 to 14
    uint32_t colorArgb = 0;
    float width = 0;
    std::vector<Point> points;
    uint32_t brushVersion = 0;
    std::vector<uint32_t> glitterColorsArgb;
    Text brushRecipeJson; // empty for a stroke without a recipe

    friend bool operator==(const StrokeBegin&, const StrokeBegin&) = default;
    static const std::vector<ProtoFieldDescriptor>& protoFields();
    ProtoWriter encodeFields(ProtoWriter writer) const;
    void decodeFields(ProtoReader& reader);
};

struct StrokePoints {
    Text strokeId;
    std::vector<Point> points;

    friend bool operator==(const StrokePoints&, const StrokePoints&) = default;
    static const std::vector<ProtoFieldDescriptor>& protoFields();
    ProtoWriter encodeFields(ProtoWriter writer) const;
    void decodeFields(ProtoReader& reader);
};

struct StrokeEnd {
    Text strokeId;

    friend bool operator==(const StrokeEnd&, const StrokeEnd&) = default;
    static const std::vector<ProtoFieldDescriptor>& protoFields();
    ProtoWriter encodeFields(ProtoWriter writer) const;
    void decodeFields(ProtoReader& reader);
};

// The same bytes as StrokeEnd; only the envelope's payload case tells the two apart.
struct StrokeCancel {
    Text strokeId;

    friend bool operator==(const StrokeCancel&, const StrokeCancel&) = default;
    static const std::vector<ProtoFieldDescriptor>& protoFields();
    ProtoWriter encodeFields(ProtoWriter writer) const;
    void decodeFields(ProtoReader& reader);
};

} // namespace orvi::LiveWire
