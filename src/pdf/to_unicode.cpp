/*
 * Builds a ToUnicode table from a font's CMap text. A private Scanner reduces the CMap to hex
 * strings with their bytes already decoded, brackets, keywords, and an Other kind for everything
 * else, skipping white space, comments and literal strings. parse_to_unicode walks those tokens.
 * After each beginbfchar or beginbfrange keyword it reads entries until a token of the wrong kind,
 * usually the closing keyword, ends the section. code_of turns a two-byte source into a code,
 * utf16_of turns target bytes into big-endian UTF-16 units, and a later entry for a code replaces
 * an earlier one.
 */
#include "pdf/to_unicode.h"

#include <cctype>
#include <optional>
#include <vector>

namespace nivakha::pdf {
namespace {

// The CMap's tokens that matter here: hex strings, brackets and keywords.
class Scanner {
 public:
  explicit Scanner(std::string_view text) : text_(text) {}

  enum class Kind { Hex, Open, Close, Word, Other, End };
  struct Token {
    Kind kind = Kind::End;
    std::string value;  // the bytes of a hex string, the text of a keyword
  };

  Token next() {
    while (at_ < text_.size()) {
      char c = text_[at_];
      // The order of checks matters: "<<" is tested before a lone '<' so that a dictionary opener
      // is not read as a hex string.
      if (std::isspace(static_cast<unsigned char>(c))) {
        ++at_;
      } else if (c == '%') {
        while (at_ < text_.size() && text_[at_] != '\n' && text_[at_] != '\r') ++at_;
      } else if (c == '<' && at_ + 1 < text_.size() && text_[at_ + 1] == '<') {
        at_ += 2;
        return {Kind::Other, {}};
      } else if (c == '<') {
        return hex();
      } else if (c == '[') {
        ++at_;
        return {Kind::Open, {}};
      } else if (c == ']') {
        ++at_;
        return {Kind::Close, {}};
      } else if (c == '(') {
        skip_string();
        return {Kind::Other, {}};
      } else if (std::isalpha(static_cast<unsigned char>(c))) {
        std::size_t begin = at_;
        while (at_ < text_.size() && std::isalnum(static_cast<unsigned char>(text_[at_]))) ++at_;
        return {Kind::Word, std::string(text_.substr(begin, at_ - begin))};
      } else {
        // Everything else, such as numbers, names and '>', is consumed up to white space or a
        // delimiter and reported as Other.
        ++at_;
        while (at_ < text_.size() && !std::isspace(static_cast<unsigned char>(text_[at_])) &&
               std::string_view("<>[]()%").find(text_[at_]) == std::string_view::npos) {
          ++at_;
        }
        return {Kind::Other, {}};
      }
    }
    return {Kind::End, {}};
  }

 private:
  // Reads up to the closing '>' or the end of the text and skips non-hex characters. An odd last
  // digit is padded with zero, so "<123>" gives 0x12 0x30, and the '>' is consumed only when it is
  // present.
  Token hex() {
    ++at_;
    std::string bytes;
    int high = -1;
    while (at_ < text_.size() && text_[at_] != '>') {
      char c = text_[at_++];
      int v = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
              : (c >= 'a' && c <= 'f')                    ? c - 'a' + 10
              : (c >= 'A' && c <= 'F')                    ? c - 'A' + 10
                                                          : -1;
      if (v < 0) continue;
      if (high < 0) {
        high = v;
      } else {
        bytes += static_cast<char>(high * 16 + v);
        high = -1;
      }
    }
    if (high >= 0) bytes += static_cast<char>(high * 16);
    if (at_ < text_.size()) ++at_;
    return {Kind::Hex, bytes};
  }

  // The first '(' raises depth to 1 and the matching ')' ends the string, while a backslash skips
  // the next byte. A string that is never closed consumes the rest of the text.
  void skip_string() {
    int depth = 0;
    while (at_ < text_.size()) {
      char c = text_[at_++];
      if (c == '\\') {
        ++at_;
      } else if (c == '(') {
        ++depth;
      } else if (c == ')' && --depth == 0) {
        return;
      }
    }
  }

  std::string_view text_;
  std::size_t at_ = 0;
};

std::optional<std::uint16_t> code_of(const std::string& bytes) {
  // Only a source of exactly two bytes yields a code: <0041> gives 0x0041, while <41> and <000041>
  // give nothing.
  if (bytes.size() != 2) return std::nullopt;
  return static_cast<std::uint16_t>((static_cast<unsigned char>(bytes[0]) << 8) | static_cast<unsigned char>(bytes[1]));
}

std::u16string utf16_of(const std::string& bytes) {
  std::u16string out;
  // Pairs the bytes big-endian and drops a trailing odd byte, so <004100> gives just u"A".
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    out +=
        static_cast<char16_t>((static_cast<unsigned char>(bytes[i]) << 8) | static_cast<unsigned char>(bytes[i + 1]));
  }
  return out;
}

}  // namespace

ToUnicode parse_to_unicode(std::string_view cmap) {
  ToUnicode map;
  Scanner scanner(cmap);
  using Kind = Scanner::Kind;
  for (Scanner::Token t = scanner.next(); t.kind != Kind::End; t = scanner.next()) {
    // Tokens outside the sections are ignored; each section's loop consumes its end keyword as the
    // token that breaks it.
    if (t.kind != Kind::Word) continue;
    if (t.value == "beginbfchar") {
      for (;;) {
        Scanner::Token source = scanner.next();
        if (source.kind != Kind::Hex) break;
        Scanner::Token target = scanner.next();
        if (target.kind != Kind::Hex) break;
        if (auto code = code_of(source.value)) map[*code] = utf16_of(target.value);
      }
    } else if (t.value == "beginbfrange") {
      for (;;) {
        Scanner::Token low = scanner.next();
        if (low.kind != Kind::Hex) break;
        Scanner::Token high = scanner.next();
        if (high.kind != Kind::Hex) break;
        auto first = code_of(low.value);
        auto last = code_of(high.value);
        Scanner::Token target = scanner.next();
        if (target.kind == Kind::Hex) {
          std::u16string text = utf16_of(target.value);
          // A bad source code or an empty target skips only this entry, and the section goes on.
          if (!first || !last || text.empty()) continue;
          // Each further code takes the text of the one before with its
          // last unit one higher.
          for (std::uint32_t code = *first; code <= *last; ++code) {
            map[static_cast<std::uint16_t>(code)] = text;
            ++text.back();
          }
        } else if (target.kind == Kind::Open) {
          std::vector<std::u16string> texts;
          Scanner::Token item = scanner.next();
          for (; item.kind == Kind::Hex; item = scanner.next()) texts.push_back(utf16_of(item.value));
          // An array not closed by ']' ends the whole section, not just this entry.
          if (item.kind != Kind::Close) break;
          if (!first || !last) continue;
          // Codes past the end of the array are left unmapped: <0010> <0013> [<0041> <0042>] maps
          // only 0x10 and 0x11.
          for (std::uint32_t code = *first; code <= *last && code - *first < texts.size(); ++code) {
            map[static_cast<std::uint16_t>(code)] = texts[code - *first];
          }
        } else {
          break;
        }
      }
    }
  }
  return map;
}

}  // namespace nivakha::pdf
