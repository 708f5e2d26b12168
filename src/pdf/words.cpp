/*
 * Picks the Gujarati runs out of UTF-8 words and builds, for one face, a trie that leads from
 * shaped glyph ids back to those runs. gujarati_runs decodes each word with next_code_point,
 * splits it at anything outside a run, and keeps each run that holds a letter once. WordIndex's
 * constructor shapes every run the face can draw twice and inserts both glyph sequences with add;
 * a node reached by two different runs becomes ambiguous. longest then walks the trie to find the
 * longest word at a glyph position.
 */
#include "pdf/words.h"

#include <unordered_set>

namespace nivakha::pdf {
namespace {

constexpr char32_t kMalformed = 0xFFFFFFFF;

bool is_gujarati_letter(char32_t c) { return c >= 0x0A80 && c <= 0x0AFF; }

// Decodes one UTF-8 sequence at s[i], moving i past it; kMalformed for a
// byte that does not begin a well-formed sequence (i moves past that byte).
char32_t next_code_point(const std::string& s, std::size_t& i) {
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char lead = byte(i);
  // The lead byte sets the number of continuation bytes: 0 below 0x80, 1 for 110xxxxx, 2 for
  // 1110xxxx and 3 for 11110xxx. A stray continuation byte, or any byte from 0xF8 up, gives -1.
  int more = lead < 0x80 ? 0 : (lead >> 5) == 0x6 ? 1 : (lead >> 4) == 0xE ? 2 : (lead >> 3) == 0x1E ? 3 : -1;
  if (more < 0 || i + static_cast<std::size_t>(more) >= s.size()) {
    ++i;
    return kMalformed;
  }
  // The mask keeps the lead byte's payload bits. For E0 AA 95 this gives 0xE0 & 0x0F = 0, then
  // 0x2A, then (0x2A << 6) | 0x15 = 0x0A95.
  char32_t c = more == 0 ? lead : lead & (0x3F >> more);
  for (int k = 1; k <= more; ++k) {
    unsigned char b = byte(i + static_cast<std::size_t>(k));
    // On a bad continuation byte only the lead byte is skipped, so the next call resumes at the
    // bad byte.
    if ((b & 0xC0) != 0x80) {
      ++i;
      return kMalformed;
    }
    c = (c << 6) | (b & 0x3F);
  }
  i += static_cast<std::size_t>(more) + 1;
  return c;
}

}  // namespace

bool in_gujarati_run(char32_t c) { return is_gujarati_letter(c) || c == 0x200C || c == 0x200D; }

std::vector<std::u32string> gujarati_runs(const std::vector<std::string>& words) {
  std::vector<std::u32string> runs;
  std::unordered_set<std::u32string> seen;
  std::u32string run;
  bool has_letter = false;
  auto finish = [&] {
    // A run of joiners alone holds no letter and is dropped; seen stops a run that appears again
    // from being added twice.
    if (has_letter && seen.insert(run).second) runs.push_back(run);
    run.clear();
    has_letter = false;
  };
  for (const std::string& word : words) {
    for (std::size_t i = 0; i < word.size();) {
      char32_t c = next_code_point(word, i);
      if (c != kMalformed && in_gujarati_run(c)) {
        run += c;
        has_letter = has_letter || is_gujarati_letter(c);
      } else {
        finish();
      }
    }
    // The end of a word closes its run, so a run never spans two words.
    finish();
  }
  return runs;
}

WordIndex::WordIndex(const Face& face, const std::vector<std::u32string>& runs) {
  nodes_.emplace_back();
  for (const std::u32string& text : runs) {
    bool drawable = true;
    // Joiners are exempt from this coverage check; any other character the face does not cover
    // drops the whole run.
    for (char32_t c : text) drawable = drawable && (c == 0x200C || c == 0x200D || face.covers(c));
    if (!drawable) continue;
    std::vector<ShapedGlyph> plain = face.shape(text, false);
    std::vector<ShapedGlyph> tabular = face.shape(text, true);
    bool spacing = true;
    // spacing stays true only if every glyph of both shapings advances the pen.
    for (const auto* glyphs : {&plain, &tabular}) {
      for (const ShapedGlyph& g : *glyphs) spacing = spacing && g.spacing;
    }
    int word = static_cast<int>(words_.size());
    words_.push_back({text, spacing});
    add(plain, word);
    add(tabular, word);
  }
}

void WordIndex::add(const std::vector<ShapedGlyph>& glyphs, int word) {
  // An empty shaping is not inserted, so the root node never holds a word.
  if (glyphs.empty()) return;
  int node = 0;
  for (const ShapedGlyph& g : glyphs) {
    int next = child(node, g.id);
    if (next < 0) {
      next = static_cast<int>(nodes_.size());
      nodes_.emplace_back();
      // The key puts the parent node above the 16-bit glyph id: node 3 with glyph 0x0102 gives
      // 0x30102.
      children_.emplace((static_cast<std::uint64_t>(node) << 16) | g.id, next);
    }
    node = next;
  }
  int& at = nodes_[static_cast<std::size_t>(node)].word;
  if (at == kNoWord) {
    at = word;
  } else if (at != word) {
    at = kAmbiguous;  // runs are distinct: the same glyphs stand for two texts
  }
}

int WordIndex::child(int node, std::uint16_t glyph) const {
  auto it = children_.find((static_cast<std::uint64_t>(node) << 16) | glyph);
  return it == children_.end() ? -1 : it->second;
}

WordIndex::Match WordIndex::longest(const std::uint16_t* glyphs, std::size_t n) const {
  Match match;
  int node = 0;
  for (std::size_t i = 0; i < n; ++i) {
    node = child(node, glyphs[i]);
    if (node < 0) break;
    int word = nodes_[static_cast<std::size_t>(node)].word;
    // Ambiguous and wordless nodes do not end the walk, so a longer word below them can still
    // match. Example: with words at [5,7] and [5,7,9], the glyphs [5,7,8] give a length of 2.
    if (word >= 0) match = {i + 1, &words_[static_cast<std::size_t>(word)]};
  }
  return match;
}

}  // namespace nivakha::pdf
