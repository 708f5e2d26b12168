// Gujarati text that reads back as written from the web view's PDFs.
//
// The web view embeds each font with a map from glyph to text made from the
// font's character map alone, so glyphs made by shaping (conjuncts, half
// forms, reph, vowel signs drawn before their consonant or as two parts) read
// back as nothing, in the wrong order or split. Given the document's words,
// each word is shaped in each face the PDF embeds, exactly as the web view
// shaped it, its glyphs are found again in the pages' content, and there the
// word's text is attached to its glyphs (content.h), which readers take for
// extraction and copying instead of the glyphs' own text.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "pdf/faces.h"

namespace nivakha::pdf {

struct ActualTextReport {
  bool marked = false;    // the file was replaced by its marked copy
  std::size_t spans = 0;  // words given their text
  // Why the file was left as it was, when it could not be read or written;
  // a fixed text or the PDF library's message, never the document's text.
  std::string failure;
};

// Marks the words in the PDF at path: the marked copy is written under a
// hidden temporary name beside it, flushed and renamed over it. On any
// failure the file is left exactly as it was and the reason is reported;
// a PDF with nothing to mark is left untouched. words: UTF-8 texts; only
// their Gujarati runs are looked for.
ActualTextReport add_actual_text(const std::filesystem::path& pdf, const std::vector<std::string>& words,
                                 const Faces& faces);

}  // namespace nivakha::pdf
