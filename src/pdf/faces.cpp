/*
 * Loads fonts whose bytes are handed in as strings, copies each font's tables out of FreeType, and
 * shapes, measures and checks coverage with a HarfBuzz font built over those copies. Faces::load
 * opens one FreeType library for the whole batch. For each font, load_face reads the table
 * directory entry by entry and then closes the FreeType face. TableFace keeps the copied tables
 * for its whole life. HarfBuzz reaches them through the static table callback, which hands out
 * read-only blobs pointing into the stored strings, so tables_ must outlive font_.
 */
#include "pdf/faces.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include <hb-ot.h>
#include <hb.h>

#include <map>
#include <utility>

namespace nivakha::pdf {
namespace {

// FreeType reads every container the web view reads (WOFF2 included) and
// hands out the tables as they are in the font; HarfBuzz then works on those
// tables alone, with its own OpenType functions, so nothing FreeType keeps
// per face is shared between threads.
class TableFace final : public Face {
 public:
  TableFace(std::map<hb_tag_t, std::string> tables, std::string postscript_name)
      : tables_(std::move(tables)), postscript_name_(std::move(postscript_name)) {
    // The face gets `this` as user data for the table callback, which is why TableFace can be
    // neither copied nor moved.
    hb_face_t* face = hb_face_create_for_tables(&TableFace::table, this, nullptr);
    upem_ = hb_face_get_upem(face);
    glyph_count_ = hb_face_get_glyph_count(face);
    font_ = hb_font_create(face);
    // Only this reference is dropped; font_ holds its own reference to the face until the
    // destructor.
    hb_face_destroy(face);
    hb_ot_font_set_funcs(font_);
    // A scale equal to upem gives advances in font units, e.g. with upem 2048 an advance of 1024
    // becomes 1024 * 1000 / 2048 = 500 thousandths below.
    hb_font_set_scale(font_, static_cast<int>(upem_), static_cast<int>(upem_));
    hb_font_make_immutable(font_);
  }
  TableFace(const TableFace&) = delete;
  TableFace& operator=(const TableFace&) = delete;
  ~TableFace() override { hb_font_destroy(font_); }

  const std::string& postscript_name() const override { return postscript_name_; }
  unsigned glyph_count() const override { return glyph_count_; }

  std::optional<double> advance(std::uint16_t glyph) const override {
    // Checking upem_ first keeps the division below from dividing by zero.
    if (glyph >= glyph_count_ || upem_ == 0) return std::nullopt;
    return hb_font_get_glyph_h_advance(font_, glyph) * 1000.0 / upem_;
  }

  bool covers(char32_t code_point) const override {
    hb_codepoint_t glyph = 0;
    // Glyph 0 is .notdef, so a lookup that falls back to it does not count as covered.
    return hb_font_get_nominal_glyph(font_, code_point, &glyph) && glyph != 0;
  }

  std::vector<ShapedGlyph> shape(std::u32string_view text, bool tabular_figures) const override {
    hb_buffer_t* buffer = hb_buffer_create();
    hb_buffer_add_utf32(buffer, reinterpret_cast<const std::uint32_t*>(text.data()), static_cast<int>(text.size()), 0,
                        static_cast<int>(text.size()));
    hb_buffer_guess_segment_properties(buffer);
    hb_feature_t tnum{HB_TAG('t', 'n', 'u', 'm'), 1, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END};
    hb_shape(font_, buffer, tabular_figures ? &tnum : nullptr, tabular_figures ? 1 : 0);
    unsigned count = 0;
    const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
    // This call sets count again to the same glyph total as the infos call.
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &count);
    std::vector<ShapedGlyph> glyphs;
    glyphs.reserve(count);
    for (unsigned i = 0; i < count; ++i) {
      const hb_glyph_position_t& p = positions[i];
      glyphs.push_back(
          {static_cast<std::uint16_t>(infos[i].codepoint), p.x_advance != 0 && p.x_offset == 0 && p.y_offset == 0});
    }
    hb_buffer_destroy(buffer);
    return glyphs;
  }

 private:
  static hb_blob_t* table(hb_face_t*, hb_tag_t tag, void* self) {
    const auto& tables = static_cast<const TableFace*>(self)->tables_;
    auto it = tables.find(tag);
    if (it == tables.end()) return nullptr;
    return hb_blob_create(it->second.data(), static_cast<unsigned>(it->second.size()), HB_MEMORY_MODE_READONLY, nullptr,
                          nullptr);
  }

  std::map<hb_tag_t, std::string> tables_;
  std::string postscript_name_;
  unsigned upem_ = 0;
  unsigned glyph_count_ = 0;
  hb_font_t* font_ = nullptr;
};

std::unique_ptr<Face> load_face(FT_Library library, const std::string& file) {
  FT_Face ft = nullptr;
  // Index 0 opens only the first face of a collection.
  if (FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(file.data()), static_cast<FT_Long>(file.size()), 0,
                         &ft) != 0) {
    return nullptr;
  }
  std::map<hb_tag_t, std::string> tables;
  FT_ULong tag = 0;
  FT_ULong length = 0;
  bool readable = true;
  // The loop stops at the first table that fails to load, and the whole font is then rejected
  // below.
  for (FT_UInt i = 0; readable && FT_Sfnt_Table_Info(ft, i, &tag, &length) == 0; ++i) {
    std::string bytes(length, '\0');
    FT_ULong read = length;
    readable = FT_Load_Sfnt_Table(ft, tag, 0, reinterpret_cast<FT_Byte*>(bytes.data()), &read) == 0;
    tables.emplace(static_cast<hb_tag_t>(tag), std::move(bytes));
  }
  // The returned pointer belongs to the FreeType face, so it is copied before FT_Done_Face.
  const char* name = FT_Get_Postscript_Name(ft);
  std::string postscript_name = name != nullptr ? name : "";
  FT_Done_Face(ft);
  if (!readable || tables.empty() || postscript_name.empty()) return nullptr;
  return std::make_unique<TableFace>(std::move(tables), std::move(postscript_name));
}

}  // namespace

Faces::Faces() = default;
Faces::Faces(Faces&&) noexcept = default;
Faces& Faces::operator=(Faces&&) noexcept = default;
Faces::~Faces() = default;

Faces Faces::load(const std::vector<std::string>& files) {
  Faces faces;
  FT_Library library = nullptr;
  // When FreeType cannot start, the result is an empty Faces with no error.
  if (FT_Init_FreeType(&library) != 0) return faces;
  for (const std::string& file : files) {
    // Each string is a font's bytes, not a path; strings that do not load are skipped silently.
    if (auto face = load_face(library, file)) faces.faces_.push_back(std::move(face));
  }
  FT_Done_FreeType(library);
  return faces;
}

}  // namespace nivakha::pdf
