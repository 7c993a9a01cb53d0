#include "OrviCore/Drawing/DraftUndoLog.h"

#include "OrviCore/Drawing/DraftRecords.h"
#include "OrviCore/Json/ValueWriter.h"

#include <algorithm>
#include <string>
#include <unordered_map>

namespace orvi::DraftUndoLog {

namespace {

constexpr std::string_view addedType = "ADDED";
constexpr std::string_view erasedType = "ERASED";
constexpr std::string_view changedType = "CHANGED";
constexpr std::string_view groupedType = "GROUPED";

// Writes the erased marks of one kind as records of their index and the mark under `key`.
template <class T>
void writeRemoved(json::Sink& out, std::string_view arrayKey, std::string_view key,
                  const std::vector<IndexedMark>& removed, const T* (Mark::*payload)() const,
                  void (*write)(json::Sink&, const T&)) {
    out.key(arrayKey);
    out.beginArray();
    for (const IndexedMark& entry : removed) {
        if (const T* mark = (entry.mark.*payload)()) {
            out.beginObject();
            out.key(key);
            write(out, *mark);
            out.member("index", entry.index);
            out.endObject();
        }
    }
    out.endArray();
}

void writeEntry(json::Sink& out, const DraftEdit& edit) {
    static const std::vector<IndexedMark> noMarks;
    static const IdSet noIDs;
    const auto* erased = edit.erased();
    const auto* changed = edit.changed();
    out.beginObject();
    if (changed) {
        if (const Sticker* sticker = changed->before.image()) {
            out.key("changedFrom");
            DraftRecords::writeSticker(out, *sticker);
        } else if (const Fill* fill = changed->before.fill()) {
            out.key("changedFromFill");
            DraftRecords::writeFill(out, *fill);
        } else if (const Stroke* stroke = changed->before.ink()) {
            out.key("changedFromStroke");
            DraftRecords::writeStroke(out, *stroke);
        }
    }
    out.key("dismissed");
    DraftRecords::writeSortedIDs(out, erased ? erased->dismissed : noIDs);
    const std::vector<IndexedMark>& removed = erased ? erased->removed : noMarks;
    writeRemoved(out, "erasedFills", "fill", removed, &Mark::fill, &DraftRecords::writeFill);
    writeRemoved(out, "erasedStickers", "sticker", removed, &Mark::image, &DraftRecords::writeSticker);
    writeRemoved(out, "erasedStrokes", "stroke", removed, &Mark::ink, &DraftRecords::writeStroke);
    out.key("grouped");
    write(out, edit.grouped() ? *edit.grouped() : std::vector<DraftEdit>{});
    if (erased) {
        out.optionalMember("liveSessionId", erased->liveSessionID);
    }
    if (const Mark* mark = edit.added()) {
        out.member("markId", mark->id());
    } else if (changed) {
        out.member("markId", changed->after.id());
    }
    if (erased) {
        out.optionalMember("roomId", erased->roomID);
    }
    out.member("type", edit.added() ? addedType : erased ? erasedType : changed ? changedType : groupedType);
    out.endObject();
}

// One edit record as stored, its JSON checked in full and its marks read by the model.
struct EditRecord {
    std::string type;
    std::optional<std::string> markID;
    std::vector<EditRecord> grouped;
    std::vector<IndexedMark> removed; // by index, smallest first
    std::optional<std::string> liveSessionID;
    std::optional<std::string> roomID;
    IdSet dismissed;
    std::optional<Mark> before; // the first before-record the model accepts
};

template <class T>
void readRemoved(const json::Reader& array, std::string_view key,
                 std::optional<T> (*read)(const json::Reader&), Mark (*asMark)(T),
                 std::vector<IndexedMark>& removed) {
    for (const json::Reader& record : DraftRecords::elementsOrEmpty(array)) {
        const auto index = record["index"].get<int64_t>();
        if (auto payload = read(record[key])) {
            removed.push_back(IndexedMark{index, asMark(*std::move(payload))});
        }
    }
}

template <class T>
std::optional<Mark> readBefore(const json::Reader& record, std::optional<T> (*read)(const json::Reader&),
                               Mark (*asMark)(T)) {
    if (!record.present()) {
        return std::nullopt;
    }
    auto payload = read(record);
    return payload ? std::optional(asMark(*std::move(payload))) : std::nullopt;
}

// `depth` is the number of groups around the record. A record that would open one group more than
// allowed is refused rather than followed down the stack; an empty "grouped", which the writer puts on
// every record, opens none.
EditRecord parse(const json::Reader& reader, int depth) {
    EditRecord record;
    record.type = reader["type"].get<std::string>();
    record.markID = reader["markId"].optional<std::string>();
    const json::Reader grouped = reader["grouped"];
    const std::vector<json::Reader> inner = DraftRecords::elementsOrEmpty(grouped);
    if (!inner.empty() && depth == maxGroupDepth) {
        grouped.fail(json::Error::Kind::invalid, std::string(nestedTooDeeply));
    } else {
        for (const json::Reader& element : inner) {
            record.grouped.push_back(parse(element, depth + 1));
        }
    }
    readRemoved(reader["erasedStrokes"], "stroke", &DraftRecords::readStroke, &Mark::ink, record.removed);
    readRemoved(reader["erasedStickers"], "sticker", &DraftRecords::readSticker, &Mark::image,
                record.removed);
    readRemoved(reader["erasedFills"], "fill", &DraftRecords::readFill, &Mark::fill, record.removed);
    std::ranges::stable_sort(record.removed, {}, &IndexedMark::index);
    // A position is never negative; one past the list is handled where the mark is put back.
    for (IndexedMark& removed : record.removed) {
        removed.index = std::max<int64_t>(removed.index, 0);
    }
    record.liveSessionID = reader["liveSessionId"].optional<std::string>();
    record.roomID = reader["roomId"].optional<std::string>();
    record.dismissed = DraftRecords::readIDs(reader["dismissed"]);
    // Read all three, so that each is checked, and keep the first the model accepts.
    auto fromSticker = readBefore(reader["changedFrom"], &DraftRecords::readSticker, &Mark::image);
    auto fromStroke = readBefore(reader["changedFromStroke"], &DraftRecords::readStroke, &Mark::ink);
    auto fromFill = readBefore(reader["changedFromFill"], &DraftRecords::readFill, &Mark::fill);
    record.before = fromSticker  ? std::move(fromSticker)
                    : fromStroke ? std::move(fromStroke)
                                 : std::move(fromFill);
    return record;
}

using MarkTable = std::unordered_map<std::string, const Mark*>;

std::optional<DraftEdit> rebuild(const EditRecord& record, const MarkTable& table, bool topLevel) {
    const auto found = [&]() -> const Mark* {
        if (!record.markID) {
            return nullptr;
        }
        const auto entry = table.find(*record.markID);
        return entry == table.end() ? nullptr : entry->second;
    };
    if (record.type == addedType) {
        const Mark* mark = found();
        return mark ? std::optional(DraftEdit::added(*mark)) : std::nullopt;
    }
    if (record.type == erasedType && topLevel) {
        return DraftEdit::erased({record.removed, record.liveSessionID, record.roomID, record.dismissed});
    }
    if (record.type == changedType) {
        const Mark* after = found();
        if (after == nullptr || !record.before) {
            return std::nullopt;
        }
        return DraftEdit::changed(*record.before, *after);
    }
    if (record.type == groupedType) {
        std::vector<DraftEdit> edits;
        for (const EditRecord& inner : record.grouped) {
            if (auto edit = rebuild(inner, table, false)) {
                edits.push_back(*std::move(edit));
            }
        }
        return edits.empty() ? std::nullopt : std::optional(DraftEdit::grouped(std::move(edits)));
    }
    return std::nullopt;
}

// Whether some group of the log nests more than `levels` groups, looking no deeper than that.
bool nestsMoreThan(const std::vector<DraftEdit>& log, int levels) {
    return std::ranges::any_of(log, [&](const DraftEdit& edit) {
        const std::vector<DraftEdit>* inner = edit.grouped();
        return inner != nullptr && (levels == 0 || nestsMoreThan(*inner, levels - 1));
    });
}

} // namespace

bool nestsTooDeeply(const std::vector<DraftEdit>& log) {
    return nestsMoreThan(log, maxGroupDepth);
}

void write(json::Sink& out, const std::vector<DraftEdit>& log) {
    out.beginArray();
    for (const DraftEdit& edit : log) {
        writeEntry(out, edit);
    }
    out.endArray();
}

json::Value write(const std::vector<DraftEdit>& log) {
    json::ValueWriter out;
    write(out, log);
    return std::move(out).take();
}

std::vector<DraftEdit> read(const json::Reader& records, const std::vector<Mark>& pending) {
    std::vector<EditRecord> parsed;
    for (const json::Reader& record : DraftRecords::elementsOrEmpty(records)) {
        parsed.push_back(parse(record, 0));
    }
    if (records.failed()) {
        return {};
    }
    // A mark an erase removed is found in the form the erase stored.
    MarkTable table;
    for (const Mark& mark : pending) {
        table[mark.id()] = &mark;
    }
    for (const EditRecord& record : parsed) {
        if (record.type == erasedType) {
            for (const IndexedMark& removed : record.removed) {
                table[removed.mark.id()] = &removed.mark;
            }
        }
    }
    std::vector<DraftEdit> log;
    for (const EditRecord& record : parsed) {
        if (auto edit = rebuild(record, table, true)) {
            log.push_back(*std::move(edit));
        }
    }
    return log;
}

} // namespace orvi::DraftUndoLog
