// The words a PDF's shaped text is read back as: the Gujarati runs of the
// words the client names, and for one face, every run's glyphs as the face
// shapes it, for finding those glyphs again in the PDF.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "pdf/faces.h"

namespace nivakha::pdf {

// Gujarati letters and signs, and the joiners that may stand between them:
// the characters the web view draws from a Gujarati face in one run.
bool in_gujarati_run(char32_t c);

// The maximal runs of in_gujarati_run characters that hold a Gujarati letter,
// in the words given as UTF-8 (a run ends at anything else, a malformed
// byte included), each run once, in the order first met.
std::vector<std::u32string> gujarati_runs(const std::vector<std::string>& words);

class WordIndex {
 public:
  struct Word {
    std::u32string text;
    // Every glyph advances the pen by itself: a reader that takes each
    // glyph's own text at its own place gets the letters in their order.
    bool spacing = true;
  };
  struct Match {
    std::size_t length = 0;  // glyphs; 0 when no word begins here
    const Word* word = nullptr;
  };

  // The runs this face can draw, each shaped with and without tabular
  // figures. Runs whose glyphs are the same as another run's with a
  // different text are left out: the glyphs alone cannot tell which was
  // written.
  WordIndex(const Face& face, const std::vector<std::u32string>& runs);

  bool empty() const { return words_.empty(); }
  // The longest word whose glyphs begin the n glyphs given.
  Match longest(const std::uint16_t* glyphs, std::size_t n) const;

 private:
  static constexpr int kNoWord = -1;
  static constexpr int kAmbiguous = -2;
  struct Node {
    int word = kNoWord;
  };
  void add(const std::vector<ShapedGlyph>& glyphs, int word);
  int child(int node, std::uint16_t glyph) const;

  std::vector<Word> words_;
  std::vector<Node> nodes_;
  // (node << 16 | glyph) -> child node
  std::unordered_map<std::uint64_t, int> children_;
};

}  // namespace nivakha::pdf
