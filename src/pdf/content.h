// Marking the shaped words of one content stream: inside each text object,
// the glyphs of consecutive show operators (Tj, TJ) in one font are read as
// the longest known words, and each word whose glyphs would not read back as
// its text is wrapped in a marked-content span that carries the text:
//   /Span <</ActualText <FEFF...>>> BDC ... EMC
// Readers (poppler's pdftotext, viewers' copy) take that text for the glyphs
// inside. A show operator with a word beginning or ending inside it is split
// there, its numbers kept, so every glyph stays where it was drawn.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "pdf/to_unicode.h"
#include "pdf/words.h"

namespace nivakha::pdf {

// What is known of one font of the content's resources: a Type0 font with
// two-byte codes that are the glyph ids of a face the words were shaped in.
struct FontWords {
  const WordIndex* words = nullptr;
  const ToUnicode* to_unicode = nullptr;
};

// The font of a resource name (as written in Tf, with its slash), or nullptr
// for a font whose glyphs cannot be read as words.
using FontLookup = std::function<const FontWords*(const std::string& name)>;

struct MarkedContent {
  std::string content;
  std::size_t spans = 0;
};

// The content with its words marked; nullopt when no word needed a span, and
// for content that draws an inline image (its data is not read through).
// Throws std::runtime_error for content that cannot be read.
std::optional<MarkedContent> mark_content(std::string_view content, const FontLookup& fonts);

}  // namespace nivakha::pdf
