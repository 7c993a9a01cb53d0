#pragma once

#include "OrviCore/Drawing/RevisionEnums.h"

#include <pango/pango.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace orvi {

namespace RevisionWire {
// The font file a face is drawn with; `unspecified` has the classic face's file.
std::string_view fileName(TextFont font);
// Every face people can choose, `classic` first: all cases but `unspecified`.
std::span<const TextFont> offeredTextFonts();
} // namespace RevisionWire

// The fonts text stickers are laid out with. The app registers a provider of font files at launch;
// a face the provider has no file for, or every face before one is registered, is the system's
// interface font. Files are added to fontconfig once per process, so Pango finds them by family and
// falls back through fontconfig for what they lack (emoji, CJK).
namespace TextFaces {

// The size, in points, every face is made at.
inline constexpr double size = 96;

// A face at `size`, as Pango is asked for it. Immutable and shared between threads.
class Font {
  public:
    explicit Font(PangoFontDescription* owned);
    const PangoFontDescription* description() const { return description_.get(); }
    std::string name() const; // family, style and size, for messages and tests
    friend bool operator==(const Font& a, const Font& b);

  private:
    std::shared_ptr<const PangoFontDescription> description_;
};

// The font file for a face, or none.
using Provider = std::function<std::optional<std::filesystem::path>(RevisionWire::TextFont)>;

// The files named by `fileName` inside `folder`; a face whose file is missing has none.
Provider filesIn(std::filesystem::path folder);

// Replaces the provider and forgets every face and laid-out block made with the earlier one.
void registerProvider(Provider provider);

// The face for `font` (`unspecified` is `classic`), made once and kept until the next
// `registerProvider`. Any thread.
Font font(RevisionWire::TextFont font);

// The system's interface font at `size`, the face of every font without a file.
Font systemFont();

// Counts registrations; a block laid out under an older count is stale.
uint64_t generation();

// Held while Pango shapes, cairo draws glyphs or a font is let go: cairo 1.16's FreeType fonts crash
// when two threads use them at once, so font work runs one thread at a time. Recursive, since a
// font may be let go while it is held; never taken with the faces or block cache lock held.
std::recursive_mutex& engineLock();

// This thread's Pango context for shaping: hinting off, unhinted metrics, unrounded glyph positions,
// made again after fontconfig has gained files. Valid until the next call on the same thread.
PangoContext* shapingContext();

} // namespace TextFaces

} // namespace orvi
