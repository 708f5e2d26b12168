// The tokens of a PDF content stream (ISO 32000-1, 7.2 and 7.8.2): numbers,
// strings, names, array and dictionary brackets and operators, with where
// each lies in the stream. Pages of a long report hold many megabytes of
// content, so this reads the bytes in place and copies nothing but what is
// asked for.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace nivakha::pdf {

struct ContentToken {
  enum class Kind {
    Number,
    String,     // (literal)
    HexString,  // <hex>
    Name,       // /Name
    ArrayOpen,
    ArrayClose,
    DictOpen,
    DictClose,
    Operator,  // any other run of regular characters: Tj, BT, ...
    Other,     // true, false, null, and PostScript braces
    End,
  };
  Kind kind = Kind::End;
  std::size_t begin = 0;  // the token's bytes in the stream: [begin, end)
  std::size_t end = 0;
};

class ContentLexer {
 public:
  explicit ContentLexer(std::string_view content) : content_(content) {}

  // The next token after white space and comments; End at the end of the
  // stream. Throws std::runtime_error for a string or a hex string that is
  // not closed, or a lone '>'.
  ContentToken next();

  std::string_view text(const ContentToken& t) const { return content_.substr(t.begin, t.end - t.begin); }
  // The bytes of a String or HexString token.
  std::string string_bytes(const ContentToken& t) const;

 private:
  std::string_view content_;
  std::size_t at_ = 0;
};

}  // namespace nivakha::pdf
