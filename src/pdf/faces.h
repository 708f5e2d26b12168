// The font faces the page's text may be printed in, loaded from their files
// (TrueType, OpenType, WOFF or WOFF2) for shaping with HarfBuzz, exactly as
// the web view shaped the same files: the glyph ids that come out are the
// ids the web view wrote into the PDF.
//
// A Faces is immutable once made; shape() may run on several threads at once.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nivakha::pdf {

struct ShapedGlyph {
  std::uint16_t id = 0;
  // The glyph moves the pen (a base letter or a ligature), rather than
  // being drawn over its neighbour with no advance or shifted by an offset
  // (a vowel sign or another mark).
  bool spacing = true;
};

class Face {
 public:
  virtual ~Face() = default;
  // The PostScript name, as PDF writers give the font's /BaseFont.
  virtual const std::string& postscript_name() const = 0;
  virtual unsigned glyph_count() const = 0;
  // The horizontal advance of a glyph in thousandths of the em, as a PDF's
  // /W array gives it; nullopt for an id beyond the font.
  virtual std::optional<double> advance(std::uint16_t glyph) const = 0;
  // The face maps the code point to a glyph of its own (not .notdef).
  virtual bool covers(char32_t code_point) const = 0;
  // The glyphs of text (one run of one script) in drawing order, shaped with
  // the font's default features, plus tabular figures when tabular_figures.
  virtual std::vector<ShapedGlyph> shape(std::u32string_view text, bool tabular_figures) const = 0;
};

class Faces {
 public:
  // Loads every file that is a font; files that are not are passed over.
  static Faces load(const std::vector<std::string>& files);

  Faces();
  Faces(Faces&&) noexcept;
  Faces& operator=(Faces&&) noexcept;
  ~Faces();

  const std::vector<std::unique_ptr<Face>>& all() const { return faces_; }

 private:
  std::vector<std::unique_ptr<Face>> faces_;
};

}  // namespace nivakha::pdf
