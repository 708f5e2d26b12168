// The content lexer reads what qpdf's own tokenizer reads: the same tokens,
// in order, with the same bytes, over a page the window wrote and over
// content with every kind of token written in the awkward ways PDF allows.
#include "pdf/lexer.h"

#include <gtest/gtest.h>
#include <qpdf/Buffer.hh>
#include <qpdf/BufferInputSource.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFTokenizer.hh>

#include <filesystem>
#include <stdexcept>
#include <vector>

namespace nivakha::pdf {
namespace {

using Kind = ContentToken::Kind;

// Each token as "kind:bytes", by the lexer and by qpdf.
std::vector<std::string> ours(std::string_view content) {
  // Both literal and hex strings are reported as "string" with their decoded bytes from
  // string_bytes. Every other token is reported with its text as written.
  std::vector<std::string> out;
  ContentLexer lexer(content);
  for (ContentToken t = lexer.next(); t.kind != Kind::End; t = lexer.next()) {
    bool string = t.kind == Kind::String || t.kind == Kind::HexString;
    const char* kind = string                       ? "string"
                       : t.kind == Kind::Number     ? "number"
                       : t.kind == Kind::Name       ? "name"
                       : t.kind == Kind::ArrayOpen  ? "["
                       : t.kind == Kind::ArrayClose ? "]"
                       : t.kind == Kind::DictOpen   ? "<<"
                       : t.kind == Kind::DictClose  ? ">>"
                       : t.kind == Kind::Operator   ? "operator"
                                                    : "other";
    out.push_back(std::string(kind) + ":" + (string ? lexer.string_bytes(t) : std::string(lexer.text(t))));
  }
  return out;
}

// content is taken by value so its bytes can be handed to Buffer as non-const data.
std::vector<std::string> qpdfs(std::string content) {
  std::vector<std::string> out;
  Buffer buffer(reinterpret_cast<unsigned char*>(content.data()), content.size());
  auto input = std::make_shared<BufferInputSource>("content", &buffer);
  QPDFTokenizer tokenizer;
  // With EOF allowed, the end of input arrives as a tt_eof token, which ends the loop below.
  tokenizer.allowEOF();
  for (;;) {
    // The true allows bad tokens, so qpdf returns tt_bad instead of throwing, and the case below
    // raises the test's own error with qpdf's message.
    QPDFTokenizer::Token t = tokenizer.readToken(input, "content", true);
    switch (t.getType()) {
      case QPDFTokenizer::tt_eof:
        return out;
      case QPDFTokenizer::tt_bad:
        throw std::runtime_error("qpdf: " + t.getErrorMessage());
      case QPDFTokenizer::tt_string:
        // getValue gives a string's decoded bytes, matching string_bytes on the lexer's side.
        out.push_back("string:" + t.getValue());
        break;
      case QPDFTokenizer::tt_integer:
      case QPDFTokenizer::tt_real:
        // Numbers and names use getRawValue, so their bytes are compared exactly as written, such
        // as "+3", ".5" or "#20".
        out.push_back("number:" + t.getRawValue());
        break;
      case QPDFTokenizer::tt_name:
        out.push_back("name:" + t.getRawValue());
        break;
      case QPDFTokenizer::tt_array_open:
        out.push_back("[:[");
        break;
      case QPDFTokenizer::tt_array_close:
        out.push_back("]:]");
        break;
      case QPDFTokenizer::tt_dict_open:
        out.push_back("<<:<<");
        break;
      case QPDFTokenizer::tt_dict_close:
        out.push_back(">>:>>");
        break;
      case QPDFTokenizer::tt_word:
        out.push_back("operator:" + t.getValue());
        break;
      default:
        // Any other token type is kept with its raw bytes, so the lexer must report it as "other"
        // with the same text.
        out.push_back("other:" + t.getRawValue());
    }
  }
}

TEST(ContentLexer, ReadsWhatQpdfReads) {
  QPDF pdf;
  pdf.processFile((std::filesystem::path(NIVAKHA_SOURCE_DIR) / "tests/pdf/fixtures/words.pdf").c_str());
  std::shared_ptr<Buffer> page =
      QPDFPageDocumentHelper(pdf).getAllPages().at(0).getObjectHandle().getKey("/Contents").getStreamData();
  // The first page's content stream as the window wrote it.
  const std::string window(reinterpret_cast<const char*>(page->getBuffer()), page->getSize());

  // Covers escaped and octal characters, a line continuation, nested parentheses, hex with spaces
  // and an odd digit count, numbers like +3, .5 and 4., and a comment holding "(". It also has a
  // BDC dictionary, CR and LF inside a string, braces, and a name with #20.
  const std::string written =
      "BT/F1 12 Tf(a\\(b\\)c\\\\ \\101\\7\\0123\\n\\\nx (nested) )Tj<48 65 6c6C 6>Tj"
      "[(x)-12.5<00>+3 .5 4.]TJ % a comment ( not a string\n"
      "/P<</MCID 0/X true/Y null/Z[1 2]>>BDC EMC ET q 1 0 0 1 0 0 cm Q (line\r\nbreak\rend)' T* {1} /A#20B Do";
  for (const std::string& content : {window, written}) {
    std::vector<std::string> expected = qpdfs(content);
    // More than 20 tokens shows qpdf really read the text, so the comparison is not between two
    // empty lists.
    EXPECT_GT(expected.size(), 20u);
    EXPECT_EQ(ours(content), expected);
  }
}

TEST(ContentLexer, RefusesStringsThatAreNotClosed) {
  // Each text holds an unclosed literal or hex string, a bad hex digit, or a stray ">" or ")".
  // Reading must throw before End is reached.
  for (std::string_view bad : {"(open", "<00AB", "<00 zz>", "a > b", "x)"}) {
    ContentLexer lexer(bad);
    EXPECT_THROW(
        {
          while (lexer.next().kind != Kind::End) {
          }
        },
        std::runtime_error)
        << bad;
  }
}

}  // namespace
}  // namespace nivakha::pdf
