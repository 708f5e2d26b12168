#include "pdf/actual_text.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <cmath>
#include <exception>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <utility>

#include "backup/files.h"
#include "pdf/content.h"

namespace nivakha::pdf {
namespace {

namespace fs = std::filesystem;

// PDF writers give each width in /W rounded to a whole thousandth of the em.
constexpr double kWidthTolerance = 1.0;

// The widths a CID font's /W array gives: [c [w1 w2 ...] cfirst clast w ...].
std::vector<std::pair<unsigned, double>> widths_of(QPDFObjectHandle w) {
  std::vector<std::pair<unsigned, double>> widths;
  if (!w.isArray()) return widths;
  const int n = w.getArrayNItems();
  for (int i = 0; i + 1 < n;) {
    QPDFObjectHandle first = w.getArrayItem(i);
    QPDFObjectHandle next = w.getArrayItem(i + 1);
    if (!first.isInteger() || first.getIntValue() < 0) return {};
    auto cid = static_cast<unsigned>(first.getIntValue());
    if (next.isArray()) {
      for (int k = 0; k < next.getArrayNItems(); ++k) {
        QPDFObjectHandle value = next.getArrayItem(k);
        if (!value.isNumber()) return {};
        widths.emplace_back(cid + static_cast<unsigned>(k), value.getNumericValue());
      }
      i += 2;
    } else if (i + 2 < n && next.isInteger() && w.getArrayItem(i + 2).isNumber()) {
      long long last = next.getIntValue();
      double value = w.getArrayItem(i + 2).getNumericValue();
      for (long long c = cid; c <= last && c <= 0xFFFF; ++c) widths.emplace_back(static_cast<unsigned>(c), value);
      i += 3;
    } else {
      return {};
    }
  }
  return widths;
}

// The PostScript name under a subset tag ("ABCDEF+HindVadodara-Regular").
std::string base_name(const std::string& pdf_name) {
  std::string name = pdf_name.starts_with("/") ? pdf_name.substr(1) : pdf_name;
  if (name.size() > 7 && name[6] == '+') {
    bool tag = true;
    for (int i = 0; i < 6; ++i)
      tag = tag && name[static_cast<std::size_t>(i)] >= 'A' && name[static_cast<std::size_t>(i)] <= 'Z';
    if (tag) name = name.substr(7);
  }
  return name;
}

bool is_name(QPDFObjectHandle o, const char* name) { return o.isName() && o.getName() == name; }

class Document {
 public:
  Document(const std::vector<std::u32string>& runs, const Faces& faces) : runs_(runs), faces_(faces) {}

  std::size_t mark(QPDF& pdf) {
    for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(pdf).getAllPages()) {
      QPDFObjectHandle resources = page.getAttribute("/Resources", false);
      QPDFObjectHandle contents = page.getObjectHandle().getKey("/Contents");
      if (contents.isArray()) {
        for (int i = 0; i < contents.getArrayNItems(); ++i) mark_stream(contents.getArrayItem(i), resources);
      } else {
        mark_stream(contents, resources);
      }
      mark_forms(resources);
    }
    return spans_;
  }

 private:
  struct Font {
    FontWords words;
    ToUnicode to_unicode;
  };

  void mark_stream(QPDFObjectHandle stream, QPDFObjectHandle resources) {
    if (!stream.isStream() || !seen_.insert(stream.getObjGen()).second) return;
    std::map<std::string, const FontWords*> by_name;
    FontLookup lookup = [&](const std::string& name) -> const FontWords* {
      auto it = by_name.find(name);
      if (it != by_name.end()) return it->second;
      QPDFObjectHandle fonts = resources.isDictionary() ? resources.getKey("/Font") : QPDFObjectHandle::newNull();
      const FontWords* words = fonts.isDictionary() ? font(fonts.getKey(name)) : nullptr;
      by_name.emplace(name, words);
      return words;
    };
    std::shared_ptr<Buffer> data = stream.getStreamData(qpdf_dl_generalized);
    std::string_view content(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
    if (std::optional<MarkedContent> marked = mark_content(content, lookup)) {
      stream.replaceStreamData(marked->content, QPDFObjectHandle::newNull(), QPDFObjectHandle::newNull());
      spans_ += marked->spans;
    }
  }

  // Form XObjects drawn by a page or by another form, with their own
  // resources or, lacking them, those they are drawn with.
  void mark_forms(QPDFObjectHandle resources) {
    if (!resources.isDictionary()) return;
    QPDFObjectHandle xobjects = resources.getKey("/XObject");
    if (!xobjects.isDictionary()) return;
    for (const std::string& key : xobjects.getKeys()) {
      QPDFObjectHandle form = xobjects.getKey(key);
      if (!form.isStream() || !is_name(form.getDict().getKey("/Subtype"), "/Form")) continue;
      if (seen_.count(form.getObjGen()) != 0) continue;
      QPDFObjectHandle own = form.getDict().getKey("/Resources");
      QPDFObjectHandle used = own.isDictionary() ? own : resources;
      mark_stream(form, used);
      mark_forms(used);
    }
  }

  // The words of a font whose codes are glyph ids of one of the faces.
  const FontWords* font(QPDFObjectHandle dict) {
    if (!dict.isDictionary()) return nullptr;
    const bool cached = dict.isIndirect();
    if (cached) {
      auto it = fonts_.find(dict.getObjGen());
      if (it != fonts_.end()) return it->second ? &it->second->words : nullptr;
    }
    std::unique_ptr<Font> made = read_font(dict);
    const FontWords* words = made ? &made->words : nullptr;
    if (cached) {
      fonts_.emplace(dict.getObjGen(), std::move(made));
    } else if (made) {
      direct_fonts_.push_back(std::move(made));
    }
    return words;
  }

  std::unique_ptr<Font> read_font(QPDFObjectHandle dict) {
    if (!is_name(dict.getKey("/Subtype"), "/Type0") || !is_name(dict.getKey("/Encoding"), "/Identity-H")) {
      return nullptr;
    }
    QPDFObjectHandle descendants = dict.getKey("/DescendantFonts");
    if (!descendants.isArray() || descendants.getArrayNItems() != 1) return nullptr;
    QPDFObjectHandle cid_font = descendants.getArrayItem(0);
    if (!cid_font.isDictionary() || !is_name(cid_font.getKey("/Subtype"), "/CIDFontType2")) return nullptr;
    QPDFObjectHandle to_gid = cid_font.getKey("/CIDToGIDMap");
    if (!to_gid.isNull() && !is_name(to_gid, "/Identity")) return nullptr;
    QPDFObjectHandle name = dict.getKey("/BaseFont");
    if (!name.isName()) return nullptr;

    const Face* face = face_of(base_name(name.getName()), widths_of(cid_font.getKey("/W")));
    if (face == nullptr) return nullptr;
    const WordIndex& words = index_of(*face);
    QPDFObjectHandle to_unicode = dict.getKey("/ToUnicode");
    if (words.empty() || !to_unicode.isStream()) return nullptr;
    auto font = std::make_unique<Font>();
    std::shared_ptr<Buffer> cmap = to_unicode.getStreamData(qpdf_dl_generalized);
    font->to_unicode =
        parse_to_unicode(std::string_view(reinterpret_cast<const char*>(cmap->getBuffer()), cmap->getSize()));
    font->words = {&words, &font->to_unicode};
    return font;
  }

  // The face of that name whose advances are the font's widths: the same
  // name is shared by the files of one weight that hold different scripts.
  // A font whose widths are all 0 tells nothing and matches none.
  const Face* face_of(const std::string& name, const std::vector<std::pair<unsigned, double>>& widths) const {
    bool any = false;
    for (const auto& w : widths) any = any || w.second != 0;
    if (!any) return nullptr;
    for (const auto& face : faces_.all()) {
      if (face->postscript_name() != name) continue;
      bool same = true;
      for (const auto& [cid, width] : widths) {
        // The web view writes 0 for the glyphs it leaves out between those it uses.
        if (width == 0) continue;
        std::optional<double> advance = cid <= 0xFFFF ? face->advance(static_cast<std::uint16_t>(cid)) : std::nullopt;
        if (!advance || std::fabs(*advance - width) > kWidthTolerance) {
          same = false;
          break;
        }
      }
      if (same) return face.get();
    }
    return nullptr;
  }

  const WordIndex& index_of(const Face& face) {
    auto it = indexes_.find(&face);
    if (it == indexes_.end()) it = indexes_.emplace(&face, std::make_unique<WordIndex>(face, runs_)).first;
    return *it->second;
  }

  const std::vector<std::u32string>& runs_;
  const Faces& faces_;
  std::map<const Face*, std::unique_ptr<WordIndex>> indexes_;
  std::map<QPDFObjGen, std::unique_ptr<Font>> fonts_;
  std::vector<std::unique_ptr<Font>> direct_fonts_;
  std::set<QPDFObjGen> seen_;
  std::size_t spans_ = 0;
};

}  // namespace

ActualTextReport add_actual_text(const fs::path& given, const std::vector<std::string>& words, const Faces& faces) {
  ActualTextReport report;
  std::vector<std::u32string> runs = gujarati_runs(words);
  if (runs.empty()) return report;
  // Once the marked copy has the file's name, the file is the marked one
  // whatever fails after (flushing the folder).
  std::optional<backup::TempFile> marked;
  try {
    const fs::path path = fs::absolute(given);
    QPDF pdf;
    pdf.setSuppressWarnings(true);
    pdf.processFile(path.c_str());
    Document document(runs, faces);
    std::size_t spans = document.mark(pdf);
    if (spans == 0) return report;
    // A file the PDF library had to repair is left as the web view wrote it.
    if (pdf.anyWarnings()) throw std::runtime_error("the PDF has faults that writing it again would hide");
    marked.emplace(path, "pdf-text");
    {
      QPDFWriter writer(pdf, marked->path().c_str());
      writer.setDecodeLevel(qpdf_dl_none);
      writer.setCompressStreams(true);
      writer.setObjectStreamMode(qpdf_o_preserve);
      // Marked content with /ActualText came with PDF 1.5.
      writer.setMinimumPDFVersion("1.5");
      writer.write();
    }
    if (pdf.anyWarnings()) throw std::runtime_error("the PDF has faults that writing it again would hide");
    marked->flush_written();
    report.spans = spans;
    marked->commit();
  } catch (const std::exception& e) {
    report.failure = e.what();
  }
  report.marked = marked && marked->committed();
  if (report.marked) {
    report.failure.clear();  // the folder is flushed again when the PDF itself is renamed
  } else {
    report.spans = 0;
  }
  return report;
}

}  // namespace nivakha::pdf
