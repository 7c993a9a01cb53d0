#pragma once

#include "OrviCore/Drawing/BrushRecipe.h"
#include "OrviCore/Drawing/DrawingTool.h"
#include "OrviCore/Drawing/Fill.h"
#include "OrviCore/Drawing/ImageFrame.h"
#include "OrviCore/Drawing/NormalizedPoint.h"
#include "OrviCore/Drawing/PlacedShape.h"
#include "OrviCore/Drawing/StyleEdit.h"
#include "OrviCore/Drawing/WrittenText.h"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

// One change to the shared canvas while a live session runs, as the codecs carry it between peers.
// Operations decoded from a peer hold only ids that are not empty and values that are safe to draw;
// operations built here are sent as they stand.
namespace orvi {

// A stroke growing while it is drawn: its begin with the first points, further points, then an end
// or a cancel.
struct LiveStrokeOperation {
    struct Begin {
        std::string strokeId;
        DrawingTool tool = DrawingTool::pen;
        uint32_t colorARGB = 0;
        float width = 0;
        std::vector<NormalizedPoint> points;
        uint32_t brushVersion = 1;
        std::vector<uint32_t> glitterColors;
        std::optional<BrushRecipe> brushRecipe;
        friend bool operator==(const Begin&, const Begin&) = default;
    };
    // The points that follow those already sent.
    struct Points {
        std::string strokeId;
        std::vector<NormalizedPoint> points;
        friend bool operator==(const Points&, const Points&) = default;
    };
    struct End {
        std::string strokeId;
        friend bool operator==(const End&, const End&) = default;
    };
    // The stroke is abandoned and goes, even when it had already ended.
    struct Cancel {
        std::string strokeId;
        friend bool operator==(const Cancel&, const Cancel&) = default;
    };

    std::variant<Begin, Points, End, Cancel> value;

    LiveStrokeOperation(Begin begin) : value(std::move(begin)) {}
    LiveStrokeOperation(Points points) : value(std::move(points)) {}
    LiveStrokeOperation(End end) : value(std::move(end)) {}
    LiveStrokeOperation(Cancel cancel) : value(std::move(cancel)) {}

    // The case, or null for another case.
    template <class Case> const Case* as() const { return std::get_if<Case>(&value); }
    // Whichever case it is.
    const std::string& strokeId() const;

    friend bool operator==(const LiveStrokeOperation&, const LiveStrokeOperation&) = default;
};

// A sticker mark without its author: the carrier of the message is its author.
struct LivePlacement {
    std::string stickerId;
    std::string imageId;    // empty for a sticker of only text or only a shape
    NormalizedPoint center; // only x and y cross the wire
    float width = 0;
    float rotationDegrees = 0;
    float aspectRatio = 1;
    std::optional<WrittenText> text;
    std::optional<ImageFrame> frame;
    std::optional<PlacedShape> shape;

    friend bool operator==(const LivePlacement&, const LivePlacement&) = default;
};

struct LiveStickerOperation {
    struct Withdraw {
        std::string stickerId;
        friend bool operator==(const Withdraw&, const Withdraw&) = default;
    };

    std::variant<LivePlacement, Withdraw> value;

    LiveStickerOperation(LivePlacement place) : value(std::move(place)) {}
    LiveStickerOperation(Withdraw withdraw) : value(std::move(withdraw)) {}

    template <class Case> const Case* as() const { return std::get_if<Case>(&value); }

    friend bool operator==(const LiveStickerOperation&, const LiveStickerOperation&) = default;
};

// One numbered piece of a sticker's picture; the pieces of one picture share its id and count.
struct LiveImageChunk {
    std::string imageId;
    int64_t index = 0; // from 0
    int64_t count = 0;
    std::vector<uint8_t> data;

    friend bool operator==(const LiveImageChunk&, const LiveImageChunk&) = default;
};

// A fill travels whole, packed mask included; the fill codec cuts it into frames.
struct LiveFillOperation {
    struct Withdraw {
        std::string fillId;
        friend bool operator==(const Withdraw&, const Withdraw&) = default;
    };

    std::variant<Fill, Withdraw> value;

    LiveFillOperation(Fill place) : value(std::move(place)) {}
    LiveFillOperation(Withdraw withdraw) : value(std::move(withdraw)) {}

    template <class Case> const Case* as() const { return std::get_if<Case>(&value); }

    friend bool operator==(const LiveFillOperation&, const LiveFillOperation&) = default;
};

struct LiveStyleOperation {
    struct Withdraw {
        std::string editId;
        friend bool operator==(const Withdraw&, const Withdraw&) = default;
    };

    std::variant<StyleEdit, Withdraw> value;

    LiveStyleOperation(StyleEdit edit) : value(std::move(edit)) {}
    LiveStyleOperation(Withdraw withdraw) : value(std::move(withdraw)) {}

    template <class Case> const Case* as() const { return std::get_if<Case>(&value); }

    friend bool operator==(const LiveStyleOperation&, const LiveStyleOperation&) = default;
};

} // namespace orvi
