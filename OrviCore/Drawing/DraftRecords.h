#pragma once

#include "OrviCore/Drawing/Mark.h"
#include "OrviCore/Json/Json.h"
#include "OrviCore/Json/Members.h"
#include "OrviCore/Json/Sink.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

// The mark records of the saved-draft file, both ways. Writing never fails. Reading is strict about
// the JSON (a missing key or a wrong type is recorded on the reader and refuses the document) and
// forgiving about the model: a record the model refuses gives none and is dropped on its own.
namespace orvi::DraftRecords {

void writeStroke(json::Sink& out, const Stroke& stroke);
void writeSticker(json::Sink& out, const Sticker& sticker);
void writeFill(json::Sink& out, const Fill& fill);
void writeStyle(json::Sink& out, const StyleEdit& edit);
// The same records as values.
json::Value stroke(const Stroke& stroke);
json::Value sticker(const Sticker& sticker);
json::Value fill(const Fill& fill);
json::Value style(const StyleEdit& edit);

std::optional<Stroke> readStroke(const json::Reader& record);
std::optional<Sticker> readSticker(const json::Reader& record);
std::optional<Fill> readFill(const json::Reader& record);
std::optional<StyleEdit> readStyle(const json::Reader& record);

// Where one list of marks is stored: four per-kind arrays and the kinds in paint order.
struct MarkListKeys {
    std::string_view strokes;
    std::string_view stickers;
    std::string_view fills;
    std::string_view styles;
    std::string_view order;
    bool strokesRequired = false; // otherwise an absent array reads as empty
};

// The five members of the list, for an object that writes them among its own.
std::array<json::Member, 5> markListMembers(const MarkListKeys& keys, const MarkList& marks);
// Writes the five members of the list into the open object.
void writeMarkList(json::Sink& out, const MarkListKeys& keys, const MarkList& marks);
void writeMarkList(json::Value& object, const MarkListKeys& keys, const MarkList& marks);
std::vector<Mark> readMarkList(const json::Reader& object, const MarkListKeys& keys);
// The number of records stored in the four per-kind arrays, before any is dropped.
size_t storedRecords(const json::Reader& object, const MarkListKeys& keys);

// The elements of an array that reads as empty when absent.
std::vector<json::Reader> elementsOrEmpty(const json::Reader& array);
// The ids in ascending order, as every stored id set is written.
void writeSortedIDs(json::Sink& out, const std::unordered_set<std::string>& ids);
std::unordered_set<std::string> readIDs(const json::Reader& array);
// A colour's 32 bits from the int32 the file holds.
uint32_t readColour(const json::Reader& value);

} // namespace orvi::DraftRecords
