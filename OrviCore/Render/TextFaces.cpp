#include "OrviCore/Render/TextFaces.h"

#include <fontconfig/fontconfig.h>
// Needs the types of fontconfig.h first.
#include <fontconfig/fcfreetype.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <array>
#include <atomic>
#include <map>
#include <mutex>
#include <set>

namespace orvi {

namespace RevisionWire {

std::string_view fileName(TextFont font) {
    switch (font) {
    case TextFont::unspecified:
    case TextFont::classic:
        return "inter_regular.ttf";
    case TextFont::strong:
        return "inter_extrabold.ttf";
    case TextFont::modern:
        return "montserrat_regular.ttf";
    case TextFont::serif:
        return "playfair_display_medium.ttf";
    case TextFont::typewriter:
        return "courier_prime_regular.ttf";
    case TextFont::script:
        return "dancing_script_semibold.ttf";
    case TextFont::handwritten:
        return "caveat_regular.ttf";
    case TextFont::neat:
        return "patrick_hand_regular.ttf";
    case TextFont::rounded:
        return "fredoka_regular.ttf";
    case TextFont::retro:
        return "pacifico_regular.ttf";
    case TextFont::tall:
        return "bebas_neue_regular.ttf";
    case TextFont::pixel:
        return "press_start_2p_regular.ttf";
    case TextFont::sketch:
        return "amatic_sc_bold.ttf";
    case TextFont::block:
        return "bungee_regular.ttf";
    case TextFont::groovy:
        return "righteous_regular.ttf";
    }
    return "inter_regular.ttf";
}

std::span<const TextFont> offeredTextFonts() {
    static constexpr std::array offered{
        TextFont::classic, TextFont::strong,      TextFont::modern, TextFont::serif,   TextFont::typewriter,
        TextFont::script,  TextFont::handwritten, TextFont::neat,   TextFont::rounded, TextFont::retro,
        TextFont::tall,    TextFont::pixel,       TextFont::sketch, TextFont::block,   TextFont::groovy,
    };
    return offered;
}

} // namespace RevisionWire

namespace TextFaces {

namespace {

struct State {
    std::mutex lock;
    Provider provider; // empty until the app registers one
    std::map<RevisionWire::TextFont, Font> faces;
    std::atomic<uint64_t> generation = 0;
};

State& state() {
    static State shared;
    return shared;
}

// Font files added to fontconfig so far; each Pango context made before the latest addition is
// made again, since a font map does not see files added after it read the configuration.
struct FontFiles {
    std::mutex lock;
    std::set<std::string> added;
    std::atomic<uint64_t> count = 0;
};

FontFiles& fontFiles() {
    static FontFiles files;
    return files;
}

bool addToFontconfig(const std::filesystem::path& file) {
    FontFiles& files = fontFiles();
    std::lock_guard guard(files.lock);
    if (files.added.contains(file.string())) {
        return true;
    }
    const auto* name = reinterpret_cast<const FcChar8*>(file.c_str());
    if (!FcConfigAppFontAddFile(nullptr, name)) {
        return false;
    }
    files.added.insert(file.string());
    ++files.count;
    return true;
}

PangoFontDescription* atSize(PangoFontDescription* description) {
    pango_font_description_set_absolute_size(description, size * PANGO_SCALE);
    return description;
}

// The face of the font file, asked of Pango by the family, weight, slant and width the file
// declares, so fontconfig matches that very file.
std::optional<Font> fontFromFile(const std::filesystem::path& file) {
    if (!addToFontconfig(file)) {
        return std::nullopt;
    }
    int faces = 0;
    FcPattern* pattern = FcFreeTypeQuery(reinterpret_cast<const FcChar8*>(file.c_str()), 0, nullptr, &faces);
    if (pattern == nullptr) {
        return std::nullopt;
    }
    PangoFontDescription* description = pango_fc_font_description_from_pattern(pattern, FALSE);
    FcPatternDestroy(pattern);
    return Font(atSize(description));
}

bool loads(const Font& font) {
    std::lock_guard engine(engineLock());
    PangoFont* loaded = pango_context_load_font(shapingContext(), font.description());
    if (loaded == nullptr) {
        return false;
    }
    g_object_unref(loaded);
    return true;
}

struct ShapingContext {
    PangoFontMap* map = nullptr;
    PangoContext* context = nullptr;
    uint64_t fontFiles = 0;

    ShapingContext() = default;
    ShapingContext(const ShapingContext&) = delete;
    ShapingContext& operator=(const ShapingContext&) = delete;
    ~ShapingContext() {
        std::lock_guard engine(engineLock());
        release();
    }

    void release() {
        if (context != nullptr) {
            g_object_unref(context);
            g_object_unref(map);
        }
        context = nullptr;
        map = nullptr;
    }

    void make(uint64_t files) {
        release();
        map = pango_cairo_font_map_new();
        context = pango_font_map_create_context(map);
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        pango_cairo_context_set_font_options(context, options);
        cairo_font_options_destroy(options);
        pango_context_set_round_glyph_positions(context, FALSE);
        // The same fallback faces and metrics whatever the machine's locale.
        pango_context_set_language(context, pango_language_from_string("und"));
        fontFiles = files;
    }
};

} // namespace

Font::Font(PangoFontDescription* owned) : description_(owned, pango_font_description_free) {}

std::string Font::name() const {
    char* text = pango_font_description_to_string(description());
    std::string result = text;
    g_free(text);
    return result;
}

bool operator==(const Font& a, const Font& b) {
    return pango_font_description_equal(a.description(), b.description());
}

Provider filesIn(std::filesystem::path folder) {
    return [folder = std::move(folder)](RevisionWire::TextFont font) -> std::optional<std::filesystem::path> {
        std::filesystem::path file = folder / RevisionWire::fileName(font);
        std::error_code error;
        if (!std::filesystem::is_regular_file(file, error)) {
            return std::nullopt;
        }
        return file;
    };
}

void registerProvider(Provider provider) {
    State& shared = state();
    std::lock_guard guard(shared.lock);
    shared.provider = std::move(provider);
    shared.faces.clear();
    ++shared.generation;
}

uint64_t generation() {
    return state().generation.load();
}

Font systemFont() {
    static const Font system = [] {
        Font interface(atSize(pango_font_description_from_string("sans-serif")));
        return loads(interface) ? interface : Font(atSize(pango_font_description_from_string("Helvetica")));
    }();
    return system;
}

Font font(RevisionWire::TextFont font) {
    if (font == RevisionWire::TextFont::unspecified) {
        font = RevisionWire::TextFont::classic;
    }
    State& shared = state();
    Provider provider;
    uint64_t asked = 0;
    {
        std::lock_guard guard(shared.lock);
        if (auto found = shared.faces.find(font); found != shared.faces.end()) {
            return found->second;
        }
        provider = shared.provider;
        asked = shared.generation;
    }
    // The provider and font making run outside the lock.
    std::optional<Font> made;
    if (provider) {
        if (auto file = provider(font)) {
            made = fontFromFile(*file);
        }
    }
    if (!made) {
        made = systemFont();
    }
    std::lock_guard guard(shared.lock);
    // A face from a provider replaced meanwhile is not kept.
    if (shared.generation == asked) {
        shared.faces.insert_or_assign(font, *made);
    }
    return *made;
}

std::recursive_mutex& engineLock() {
    static std::recursive_mutex lock;
    return lock;
}

PangoContext* shapingContext() {
    thread_local ShapingContext shaping;
    const uint64_t files = fontFiles().count.load();
    if (shaping.context == nullptr || shaping.fontFiles != files) {
        shaping.make(files);
    }
    return shaping.context;
}

} // namespace TextFaces

} // namespace orvi
