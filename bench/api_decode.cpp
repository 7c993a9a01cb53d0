// Reading an 8 MiB note list into its body record beside nlohmann::json parsing the same bytes:
// what walking the document into records adds to parsing it.
#include "Orvi/API/Bodies/NoteBodies.h"

#include "bench/RatioReport.h"

namespace {

const std::string& noteList() {
    static const std::string text = [] {
        std::string notes;
        for (int index = 0; notes.size() < 8 * 1024 * 1024; ++index) {
            const std::string id = std::to_string(index);
            notes += (index == 0 ? "" : ",");
            notes += R"({"noteId":"note-)" + id +
                     R"(","conversationId":"conversation-1","creatorUserId":"user-)" + id +
                     R"(","backgroundColor":-1,"currentRevisionId":"revision-)" + id +
                     R"(","currentSequence":)" + id +
                     R"(,"createdAt":1767225600000,"updatedAt":1767225600000,"backgroundIsPaper":false})";
        }
        return R"({"notes":[)" + notes + "]}";
    }();
    return text;
}

// The text is made before the timing: the first run of the first side would otherwise build it,
// and that one slow iteration would be all its figure showed.
void APIDecodeNoteList(benchmark::State& state) {
    const std::string& text = noteList();
    for (auto _ : state) {
        auto decoded = orvi::api::decode<orvi::api::NoteListDTO>(text);
        if (!decoded) {
            state.SkipWithError("the note list did not decode");
            return;
        }
        benchmark::DoNotOptimize(decoded);
    }
}
BENCHMARK(APIDecodeNoteList)->Unit(benchmark::kMillisecond);

void NlohmannParse(benchmark::State& state) {
    const std::string& text = noteList();
    for (auto _ : state) {
        benchmark::DoNotOptimize(nlohmann::json::parse(text));
    }
}
BENCHMARK(NlohmannParse)->Unit(benchmark::kMillisecond);

} // namespace

ORVI_RATIOS_MAIN({"APIDecodeNoteList", "NlohmannParse", "<= 1.5"})
