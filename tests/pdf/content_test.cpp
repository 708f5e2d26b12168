// Marking words in content streams written by hand, with a face whose glyphs
// are given: where spans begin and end, show operators split inside, and
// every glyph and number kept in its order (so drawn where it was).
#include "pdf/content.h"

#include <gtest/gtest.h>

#include <cctype>
#include <map>

namespace nivakha::pdf {
namespace {

// A face that shapes the test's words into the glyphs given here.
class GivenFace final : public Face {
 public:
  const std::string& postscript_name() const override { return name_; }
  // The count is larger than any glyph code used in these tests.
  unsigned glyph_count() const override { return 0x1000; }
  std::optional<double> advance(std::uint16_t) const override { return 500; }
  bool covers(char32_t) const override { return true; }
  // Shaping looks up the whole text in a fixed table. Any text not listed shapes to no glyphs at
  // all.
  std::vector<ShapedGlyph> shape(std::u32string_view text, bool) const override {
    static const std::map<std::u32string, std::vector<ShapedGlyph>> kShapes = {
        {U"આવક", {{0x09, true}, {0x3A, true}, {0x33, true}, {0x16, true}}},
        {U"આ", {{0x09, true}, {0x3A, true}}},
        {U"ખર્ચ", {{0x17, true}, {0x1B, true}, {0x50, true}}},
        // Reads plainly: each glyph's own text, each at its own place.
        {U"અને", {{0x09, true}, {0x29, true}, {0x41, true}}},
        // The same glyphs, but the sign is drawn over the letter before it.
        {U"કે", {{0x16, true}, {0x41, false}}},
    };
    // An empty result for unknown text means only the five listed words can ever be matched.
    auto it = kShapes.find(std::u32string(text));
    return it == kShapes.end() ? std::vector<ShapedGlyph>{} : it->second;
  }

 private:
  std::string name_ = "Given";
};

// The content as a line of what matters: glyphs (g0009), TJ's numbers (n-250),
// the text operators, and spans ([text ... ]).
std::string outline(const std::string& content) {
  std::string out;
  std::vector<std::string> operands;
  auto emit = [&](const std::string& item) { out += (out.empty() ? "" : " ") + item; };
  // Turns a span's hex text back into UTF-8 for the outline. After the first four hex digits, each
  // group of four is one UTF-16 unit. Units of 0x80 and up always get three bytes, which covers
  // the Gujarati here; for example 0A96 becomes E0 AA 96.
  auto utf8 = [](const std::string& hex) {
    std::string text;
    for (std::size_t i = 4; i + 4 <= hex.size(); i += 4) {  // after the FEFF mark
      unsigned u = static_cast<unsigned>(std::stoul(hex.substr(i, 4), nullptr, 16));
      if (u < 0x80) {
        text += static_cast<char>(u);
      } else {
        text += static_cast<char>(0xE0 | (u >> 12));
        text += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (u & 0x3F));
      }
    }
    return text;
  };
  for (std::size_t i = 0; i < content.size();) {
    char c = content[i];
    if (std::isspace(static_cast<unsigned char>(c))) {
      ++i;
    } else if (content.compare(i, 2, "<<") == 0 || content.compare(i, 2, ">>") == 0) {
      i += 2;
    } else if (c == '<') {
      std::size_t end = content.find('>', i);
      operands.push_back(content.substr(i, end - i));  // with its "<"
      i = end + 1;
    } else if (c == '[' || c == ']') {
      ++i;
    } else {
      std::size_t end = i + 1;
      while (end < content.size() && !std::isspace(static_cast<unsigned char>(content[end])) &&
             std::string("<>[]/").find(content[end]) == std::string::npos) {
        ++end;
      }
      std::string word = content.substr(i, end - i);
      i = end;
      // A word starting with '/', '-', '.' or a digit waits as an operand. Any other word is an
      // operator and consumes the operands gathered since the last one.
      bool operand =
          word[0] == '/' || word[0] == '-' || word[0] == '.' || std::isdigit(static_cast<unsigned char>(word[0]));
      if (operand) {
        operands.push_back(word);
        continue;
      }
      // Numbers come out as nN. Each hex string is cut into four-digit glyph codes, so <00010009>
      // gives g0001 g0009.
      if (word == "Tj" || word == "TJ") {
        for (const std::string& o : operands) {
          if (o[0] != '<') {
            emit("n" + o);
          } else {
            for (std::size_t k = 1; k + 4 <= o.size(); k += 4) emit("g" + o.substr(k, 4));
          }
        }
      } else if (word == "BDC") {
        // The last operand is the span's hex text. substr(1) drops its "<" before the FEFF mark is
        // skipped.
        emit("[" + utf8(operands.back().substr(1)));
      } else if (word == "EMC") {
        emit("]");
      } else if (word == "Tf") {
        // Only the first operand, the font name, is shown, so font sizes never appear in the
        // outline.
        emit("Tf" + operands.front());
      } else {
        emit(word);
      }
      // Cleared after each operator so no operand is carried over to the next one.
      operands.clear();
    }
  }
  return out;
}

TEST(MarkContent, WordsAreFoundAcrossShowOperatorsAndSpansKeepEveryGlyphInPlace) {
  GivenFace face;
  // The index is built by shaping each word with GivenFace, so it holds the glyph sequences from
  // kShapes.
  const WordIndex words(face, {U"આવક", U"આ", U"ખર્ચ", U"અને", U"કે"});
  // What a reader sees for each glyph. 0x50 reads as nothing, so ખર્ચ's glyphs read without its
  // sign and need a span. આ's glyphs read as અ plus ા, so they need one too. The glyphs of અને
  // already read as અને, so they need none.
  const ToUnicode to_unicode = {{0x09, u"અ"}, {0x3A, u"ા"}, {0x33, u"વ"}, {0x16, u"ક"}, {0x17, u"ખ"},
                                {0x1B, u"ર"}, {0x50, u""},  {0x29, u"ન"}, {0x41, u"ે"}};
  const FontWords font{&words, &to_unicode};
  // Only /F1 carries words. Any other name gives nullptr, so that font's glyphs are never matched
  // and a change to it ends a run.
  const FontLookup fonts = [&](const std::string& name) { return name == "/F1" ? &font : nullptr; };

  struct Case {
    const char* name;
    std::string content;
    std::string marked;  // the outline after marking; "" when nothing changes
  };
  // In the second case the span opens inside the first string, after g0001, and closes inside the
  // third, after g0016. The TJ numbers -250, 120, -5 and 40 keep their places around it.
  const Case cases[] = {
      {"one glyph per show operator, moved between them, as the web view writes",
       "BT\n/F1 12 Tf\n1 0 0 -1 0 0 Tm\n<0009> Tj\n13 0 Td <003A> Tj\n3 0 Td <00330016> Tj\nET",
       "BT Tf/F1 Tm [આવક g0009 Td g003A Td g0033 g0016 ] ET"},
      {"a TJ that begins with a number, the word beginning and ending inside its strings",
       "BT /F1 9 Tf [-250 <00010009> 120 <003A0033> -5 <00160002> 40] TJ ET",
       "BT Tf/F1 n-250 g0001 [આવક g0009 n120 g003A g0033 n-5 g0016 ] g0002 n40 ET"},
      {"words back to back in one string, the longest first",
       "BT /F1 9 Tf (\\000\\011\\000:\\0003\\000\\026\\000\\011\\000:) Tj <0017001B0050> Tj ET",
       "BT Tf/F1 [આવક g0009 g003A g0033 g0016 ] [આ g0009 g003A ] [ખર્ચ g0017 g001B g0050 ] ET"},
      {"a word that reads plainly needs nothing", "BT /F1 9 Tf <00090029> Tj <0041> Tj ET", ""},
      {"a sign drawn over its letter does", "BT /F1 9 Tf <00160041> Tj ET", "BT Tf/F1 [કે g0016 g0041 ] ET"},
      {"another font between the glyphs ends the run", "BT /F1 9 Tf <0009003A> Tj /F2 9 Tf <00330016> Tj ET",
       "BT Tf/F1 [આ g0009 g003A ] Tf/F2 g0033 g0016 ET"},
      {"so does marked content of the page's own", "BT /F1 9 Tf <0017001B> Tj /P <</MCID 0>> BDC <0050> Tj EMC ET", ""},
      {"the font comes back with Q", "/F1 9 Tf q /F2 9 Tf Q BT <0017001B0050> Tj ET",
       "Tf/F1 q Tf/F2 Q BT [ખર્ચ g0017 g001B g0050 ] ET"},
      {"glyphs outside a text object are not read", "/F1 9 Tf <0017001B0050> Tj", ""},
      {"nor codes of one byte", "BT /F1 9 Tf <0017001B00> Tj ET", ""},
  };
  for (const Case& c : cases) {
    // No value means the content was left unchanged. A value holds the rewritten stream, which is
    // outlined and compared.
    std::optional<MarkedContent> marked = mark_content(c.content, fonts);
    if (c.marked.empty()) {
      EXPECT_FALSE(marked.has_value()) << c.name << ": " << (marked ? marked->content : "");
      continue;
    }
    ASSERT_TRUE(marked.has_value()) << c.name;
    EXPECT_EQ(outline(marked->content), c.marked) << c.name << "\n" << marked->content;
  }
}

TEST(MarkContent, ContentThatCannotBeReadIsReported) {
  const FontLookup none = [](const std::string&) { return nullptr; };
  // The stray ")" after ET makes the call throw, even though no font has words to mark.
  EXPECT_THROW(mark_content("BT /F1 9 Tf <0017> Tj ET )", none), std::runtime_error);
}

}  // namespace
}  // namespace nivakha::pdf
