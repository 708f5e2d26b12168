#include "pdf/content.h"

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

#include "pdf/lexer.h"

namespace nivakha::pdf {
namespace {

using Kind = ContentToken::Kind;

// One part of a show operator: a string of glyph codes, or a number that
// moves the pen (TJ only; kept as written).
struct Part {
  bool glyphs;
  std::vector<std::uint16_t> codes;
  std::string number;
};

struct ShowOp {
  std::size_t begin = 0;  // the first operand
  std::size_t end = 0;    // just after the operator
  bool array = false;     // TJ rather than Tj
  std::vector<Part> parts;
  std::size_t first = 0;  // the run's index of its first glyph
  std::size_t count = 0;  // its glyphs
};

struct Span {
  std::size_t from;  // the run's glyph indices [from, to)
  std::size_t to;
  std::u32string text;
};

// Operators that change where and how glyphs are drawn without drawing or
// changing the font: a word's glyphs may be drawn one by one between them.
bool keeps_run(std::string_view op) {
  return op.size() == 2 && op[0] == 'T' && std::string_view("dDm*cwzLsr").find(op[1]) != std::string_view::npos;
}

std::optional<std::vector<std::uint16_t>> codes_of(const std::string& bytes) {
  if (bytes.size() % 2 != 0) return std::nullopt;
  std::vector<std::uint16_t> codes;
  codes.reserve(bytes.size() / 2);
  for (std::size_t i = 0; i < bytes.size(); i += 2) {
    codes.push_back(static_cast<std::uint16_t>((static_cast<unsigned char>(bytes[i]) << 8) |
                                               static_cast<unsigned char>(bytes[i + 1])));
  }
  return codes;
}

bool is_string(Kind kind) { return kind == Kind::String || kind == Kind::HexString; }

// The parts of a Tj or TJ, from its operands; nullopt when they are not
// what the operator takes with two-byte codes.
std::optional<std::vector<Part>> show_parts(const ContentLexer& lexer, const std::vector<ContentToken>& operands,
                                            bool array) {
  std::vector<Part> parts;
  if (!array) {
    if (operands.size() != 1 || !is_string(operands[0].kind)) return std::nullopt;
    auto codes = codes_of(lexer.string_bytes(operands[0]));
    if (!codes) return std::nullopt;
    parts.push_back({true, std::move(*codes), {}});
    return parts;
  }
  if (operands.size() < 2 || operands.front().kind != Kind::ArrayOpen || operands.back().kind != Kind::ArrayClose) {
    return std::nullopt;
  }
  for (std::size_t i = 1; i + 1 < operands.size(); ++i) {
    const ContentToken& o = operands[i];
    if (is_string(o.kind)) {
      auto codes = codes_of(lexer.string_bytes(o));
      if (!codes) return std::nullopt;
      parts.push_back({true, std::move(*codes), {}});
    } else if (o.kind == Kind::Number) {
      parts.push_back({false, {}, std::string(lexer.text(o))});
    } else {
      return std::nullopt;
    }
  }
  return parts;
}

std::u16string utf16_of(std::u32string_view text) {
  std::u16string out;
  for (char32_t c : text) {
    if (c >= 0x10000) {
      c -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (c >> 10));
      out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    } else {
      out += static_cast<char16_t>(c);
    }
  }
  return out;
}

// A reader that takes each glyph's own text, at its own place, gets the
// word's text.
bool reads_plainly(const WordIndex::Word& word, const std::uint16_t* glyphs, std::size_t n, const ToUnicode& map) {
  if (!word.spacing) return false;
  std::u16string read;
  for (std::size_t i = 0; i < n; ++i) {
    auto it = map.find(glyphs[i]);
    if (it == map.end()) return false;
    for (char16_t unit : it->second) {
      if (unit != 0) read += unit;
    }
  }
  return read == utf16_of(word.text);
}

void append_hex(std::string& out, std::uint16_t code) {
  static const char* hex = "0123456789ABCDEF";
  for (int shift = 12; shift >= 0; shift -= 4) out += hex[(code >> shift) & 0xF];
}

std::string begin_span(std::u32string_view text) {
  std::string out = "\n/Span <</ActualText <FEFF";
  for (char16_t unit : utf16_of(text)) append_hex(out, unit);
  out += ">>> BDC\n";
  return out;
}

constexpr const char* kEndSpan = "\nEMC\n";

// A show operator's glyphs from..to (its own indices) as an operator of the
// same kind; numbers go with the glyphs they follow, the leading ones with
// the first piece.
std::string show_piece(const ShowOp& op, std::size_t from, std::size_t to) {
  std::string out = op.array ? "[" : "";
  std::size_t at = 0;  // glyphs before the current part
  bool first_piece = from == 0;
  for (const Part& part : op.parts) {
    if (!part.glyphs) {
      // A number belongs to the piece holding the glyph before it.
      bool mine = at == 0 ? first_piece : (at > from && at <= to);
      if (mine) out += " " + part.number + " ";
      continue;
    }
    std::size_t begin = std::max(at, from);
    std::size_t end = std::min(at + part.codes.size(), to);
    if (begin < end) {
      out += "<";
      for (std::size_t i = begin; i < end; ++i) append_hex(out, part.codes[i - at]);
      out += ">";
    }
    at += part.codes.size();
  }
  out += op.array ? "] TJ" : " Tj";
  return out;
}

class Marker {
 public:
  Marker(std::string_view content, const FontLookup& fonts) : content_(content), lexer_(content), fonts_(fonts) {}

  std::optional<MarkedContent> run() {
    std::vector<ContentToken> operands;
    for (ContentToken token = lexer_.next(); token.kind != Kind::End; token = lexer_.next()) {
      if (token.kind != Kind::Operator) {
        operands.push_back(token);
        continue;
      }
      std::string_view op = lexer_.text(token);
      // An inline image's data is not content to read: the stream is left
      // as it is.
      if (op == "ID") return std::nullopt;
      operator_(op, operands, token.end);
      operands.clear();
    }
    finish_run();
    if (spans_ == 0) return std::nullopt;
    out_.append(content_.substr(copied_));
    return MarkedContent{std::move(out_), spans_};
  }

 private:
  void operator_(std::string_view op, const std::vector<ContentToken>& operands, std::size_t end) {
    bool show = op == "Tj" || op == "TJ";
    if (show && in_text_ && font_words_ != nullptr) {
      auto parts = show_parts(lexer_, operands, op == "TJ");
      if (parts) {
        ShowOp s;
        s.begin = operands.front().begin;
        s.end = end;
        s.array = op == "TJ";
        s.parts = std::move(*parts);
        s.first = glyphs_.size();
        for (const Part& p : s.parts) glyphs_.insert(glyphs_.end(), p.codes.begin(), p.codes.end());
        s.count = glyphs_.size() - s.first;
        run_.push_back(std::move(s));
        return;
      }
    }
    if (keeps_run(op)) return;
    finish_run();
    if (op == "BT") {
      in_text_ = true;
    } else if (op == "ET") {
      in_text_ = false;
    } else if (op == "Tf") {
      set_font(operands.size() == 2 && operands[0].kind == Kind::Name ? std::string(lexer_.text(operands[0])) : "");
    } else if (op == "q") {
      saved_fonts_.push_back(font_);
    } else if (op == "Q" && !saved_fonts_.empty()) {
      set_font(saved_fonts_.back());
      saved_fonts_.pop_back();
    }
  }

  void set_font(const std::string& name) {
    font_ = name;
    font_words_ = name.empty() ? nullptr : fonts_(name);
  }

  // The words of the run in hand, marked.
  void finish_run() {
    if (run_.empty()) return;
    std::vector<Span> spans;
    const std::size_t n = glyphs_.size();
    for (std::size_t i = 0; i < n;) {
      WordIndex::Match m = font_words_->words->longest(glyphs_.data() + i, n - i);
      if (m.length == 0) {
        ++i;
        continue;
      }
      if (!reads_plainly(*m.word, glyphs_.data() + i, m.length, *font_words_->to_unicode)) {
        spans.push_back({i, i + m.length, m.word->text});
      }
      i += m.length;
    }
    if (!spans.empty()) write_spans(spans);
    spans_ += spans.size();
    run_.clear();
    glyphs_.clear();
  }

  void write_spans(const std::vector<Span>& spans) {
    std::size_t s = 0;  // the first span not yet closed
    for (const ShowOp& op : run_) {
      const std::size_t op_end = op.first + op.count;
      // Marks at the operator's own glyph indices: a span begins at its
      // first glyph's operator and ends at its last glyph's.
      std::vector<std::pair<std::size_t, std::string>> marks;
      for (std::size_t k = s; k < spans.size() && spans[k].from < op_end; ++k) {
        if (spans[k].from >= op.first) marks.emplace_back(spans[k].from - op.first, begin_span(spans[k].text));
        if (spans[k].to > op.first && spans[k].to <= op_end) marks.emplace_back(spans[k].to - op.first, kEndSpan);
      }
      while (s < spans.size() && spans[s].to <= op_end) ++s;
      if (marks.empty()) continue;
      // An end and a begin at one place: the end first.
      std::stable_sort(marks.begin(), marks.end(), [](const auto& a, const auto& b) {
        return a.first < b.first || (a.first == b.first && a.second == kEndSpan && b.second != kEndSpan);
      });
      out_.append(content_.substr(copied_, op.begin - copied_));
      std::string before;
      std::string after;
      std::vector<std::pair<std::size_t, std::string>> inside;
      for (auto& [at, text] : marks) {
        if (at == 0) {
          before += text;
        } else if (at == op.count) {
          after += text;
        } else if (!inside.empty() && inside.back().first == at) {
          inside.back().second += text;
        } else {
          inside.emplace_back(at, text);
        }
      }
      out_ += before;
      if (inside.empty()) {
        out_.append(content_.substr(op.begin, op.end - op.begin));
      } else {
        std::size_t from = 0;
        for (auto& [at, text] : inside) {
          out_ += show_piece(op, from, at);
          out_ += text;
          from = at;
        }
        out_ += show_piece(op, from, op.count);
      }
      out_ += after;
      copied_ = op.end;
    }
  }

  std::string_view content_;
  ContentLexer lexer_;
  const FontLookup& fonts_;
  std::string out_;
  std::size_t copied_ = 0;
  std::size_t spans_ = 0;

  bool in_text_ = false;
  std::string font_;
  const FontWords* font_words_ = nullptr;
  std::vector<std::string> saved_fonts_;
  std::vector<ShowOp> run_;
  std::vector<std::uint16_t> glyphs_;
};

}  // namespace

std::optional<MarkedContent> mark_content(std::string_view content, const FontLookup& fonts) {
  return Marker(content, fonts).run();
}

}  // namespace nivakha::pdf
