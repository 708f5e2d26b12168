/*
 * Splits a PDF content stream into tokens one at a time, reading the bytes in place. next() skips
 * white space and % comments, classifies the token at the cursor at_, moves past it, and records
 * only the token's byte range [begin, end). text() and string_bytes() turn a token back into bytes
 * later, so they must be given tokens from this lexer's own stream. The helpers below sort single
 * characters into the PDF classes of white space, delimiters and regular characters.
 */
#include "pdf/lexer.h"

#include <stdexcept>

namespace nivakha::pdf {
namespace {

// The NUL byte counts as white space here, along with the usual space and line-end characters.
bool is_space(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0'; }

bool is_delimiter(char c) {
  return c == '(' || c == ')' || c == '<' || c == '>' || c == '[' || c == ']' || c == '{' || c == '}' || c == '/' ||
         c == '%';
}

bool is_regular(char c) { return !is_space(c) && !is_delimiter(c); }

// Gives the value 0 to 15 of a hex digit in either case, and -1 for anything else; callers use the
// -1 to skip or reject the character.
int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A number as PDF writes one: an optional sign, digits, at most one point.
bool is_number(std::string_view s) {
  // s is never empty when called from next(), which calls it only after reading at least one
  // regular character. Example: "-.5" gives true, while "1.2.3" and "+" give false, the first for
  // its second point and the second because digits stays false.
  std::size_t i = (s[0] == '+' || s[0] == '-') ? 1 : 0;
  bool digits = false;
  bool point = false;
  for (; i < s.size(); ++i) {
    if (s[i] >= '0' && s[i] <= '9') {
      digits = true;
    } else if (s[i] == '.' && !point) {
      point = true;
    } else {
      return false;
    }
  }
  return digits;
}

}  // namespace

ContentToken ContentLexer::next() {
  using Kind = ContentToken::Kind;
  const std::size_t n = content_.size();
  // Repeats until neither white space nor a comment is at the cursor, since a comment may be
  // followed by more white space and another comment.
  for (;;) {
    while (at_ < n && is_space(content_[at_])) ++at_;
    if (at_ < n && content_[at_] == '%') {
      while (at_ < n && content_[at_] != '\n' && content_[at_] != '\r') ++at_;
      continue;
    }
    break;
  }
  ContentToken t;
  t.begin = at_;
  // At the end of the stream the token keeps the default kind End with an empty range.
  if (at_ >= n) {
    t.end = at_;
    return t;
  }
  const char c = content_[at_];
  // Used for one-byte tokens: it moves past the byte and returns a copy of t whose end is one past
  // begin.
  auto single = [&](Kind kind) {
    t.kind = kind;
    t.end = ++at_;
    return t;
  };
  switch (c) {
    case '[':
      return single(Kind::ArrayOpen);
    case ']':
      return single(Kind::ArrayClose);
    case '{':
    case '}':
      return single(Kind::Other);
    case '(': {
      // Depth starts at 0 and the opening '(' itself raises it to 1. A backslash skips the byte
      // after it, so "(a\)b)" ends only at the last ')', and balanced nested parentheses stay
      // inside, as in "(a(b)c)".
      int depth = 0;
      while (at_ < n) {
        char s = content_[at_++];
        if (s == '\\') {
          ++at_;
        } else if (s == '(') {
          ++depth;
        } else if (s == ')' && --depth == 0) {
          t.kind = Kind::String;
          t.end = at_;
          return t;
        }
      }
      throw std::runtime_error("a string in a content stream is not closed");
    }
    case '<':
      if (at_ + 1 < n && content_[at_ + 1] == '<') {
        at_ += 2;
        t.kind = Kind::DictOpen;
        t.end = at_;
        return t;
      }
      // Any character that is neither white space nor a hex digit ends the scan early, so the
      // check below reports it as an unclosed hex string.
      for (++at_; at_ < n && content_[at_] != '>'; ++at_) {
        if (!is_space(content_[at_]) && hex_value(content_[at_]) < 0) break;
      }
      if (at_ >= n || content_[at_] != '>') throw std::runtime_error("a hex string in a content stream is not closed");
      t.kind = Kind::HexString;
      t.end = ++at_;
      return t;
    case '>':
      if (at_ + 1 < n && content_[at_ + 1] == '>') {
        at_ += 2;
        t.kind = Kind::DictClose;
        t.end = at_;
        return t;
      }
      throw std::runtime_error("a content stream holds a lone '>'");
    case ')':
      throw std::runtime_error("a content stream holds a lone ')'");
    case '/':
      // A bare "/" makes a Name whose text is just the slash.
      for (++at_; at_ < n && is_regular(content_[at_]);) ++at_;
      t.kind = Kind::Name;
      t.end = at_;
      return t;
    default:
      break;
  }
  while (at_ < n && is_regular(content_[at_])) ++at_;
  t.end = at_;
  std::string_view word = text(t);
  if (is_number(word)) {
    t.kind = Kind::Number;
  } else if (word == "true" || word == "false" || word == "null") {
    t.kind = Kind::Other;
  } else {
    t.kind = Kind::Operator;
  }
  return t;
}

std::string ContentLexer::string_bytes(const ContentToken& t) const {
  std::string_view raw = text(t);
  std::string out;
  if (t.kind == ContentToken::Kind::HexString) {
    int high = -1;
    // The substring drops the enclosing < and >. White space between digits is skipped, and an odd
    // last digit is padded with a zero, so "<4A 6>" gives the bytes 0x4A and 0x60.
    for (char c : raw.substr(1, raw.size() - 2)) {
      int v = hex_value(c);
      if (v < 0) continue;
      if (high < 0) {
        high = v;
      } else {
        out += static_cast<char>(high * 16 + v);
        high = -1;
      }
    }
    if (high >= 0) out += static_cast<char>(high * 16);
    return out;
  }
  // Any token that is not a HexString is read as a literal string; the substring drops the outer
  // parentheses.
  raw = raw.substr(1, raw.size() - 2);
  for (std::size_t i = 0; i < raw.size(); ++i) {
    char c = raw[i];
    if (c == '\r') {
      // An end of line in a string is read as one line feed.
      if (i + 1 < raw.size() && raw[i + 1] == '\n') ++i;
      out += '\n';
      continue;
    }
    // A backslash as the last byte has nothing to escape and is copied as it is.
    if (c != '\\' || i + 1 >= raw.size()) {
      out += c;
      continue;
    }
    char e = raw[++i];
    switch (e) {
      case 'n':
        out += '\n';
        break;
      case 'r':
        out += '\r';
        break;
      case 't':
        out += '\t';
        break;
      case 'b':
        out += '\b';
        break;
      case 'f':
        out += '\f';
        break;
      // A backslash before an end of line joins the two lines with nothing added; a CR LF pair
      // after the backslash counts as one end of line.
      case '\r':
        if (i + 1 < raw.size() && raw[i + 1] == '\n') ++i;
        break;  // a line continued
      case '\n':
        break;
      default:
        // Reads up to three octal digits in all, and the value is kept to one byte. "\101" gives
        // 'A' (65), "\777" gives 511 & 0xFF = 255, and "\0053" gives octal 005 followed by the
        // byte '3'.
        if (e >= '0' && e <= '7') {
          int value = e - '0';
          for (int k = 0; k < 2 && i + 1 < raw.size() && raw[i + 1] >= '0' && raw[i + 1] <= '7'; ++k) {
            value = value * 8 + (raw[++i] - '0');
          }
          out += static_cast<char>(value & 0xFF);
        } else {
          out += e;  // \( \) \\ and any other character stand for themselves
        }
    }
  }
  return out;
}

}  // namespace nivakha::pdf
