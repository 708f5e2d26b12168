// The shaped Gujarati words of a PDF the real window wrote (fixtures/
// words.pdf: Hind Vadodara at 400 and 700, Gujarati and Latin, as the web
// view embeds it) read back as written after marking, with the bundled fonts
// the client ships; read back by poppler's pdftotext, checked by qpdf.
//
// The fixture's page, made with save_pdf and no words:
//   શ્રી ટ્રસ્ટ – આવક અને ખર્ચ
//   સરવૈયું: કિંમત પ્રવૃત્તિ ધર્માદા
//   ખર્ચ પ્રવૃત્તિ                       (bold)
//   Receipts 1,25,000.00
#include "pdf/actual_text.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "backup/fault.h"
#include "support/channel.h"

namespace nivakha::pdf {
namespace {

namespace fs = std::filesystem;

const fs::path kFixture = fs::path(NIVAKHA_SOURCE_DIR) / "tests" / "pdf" / "fixtures" / "words.pdf";
const fs::path kFonts =
    fs::path(NIVAKHA_SOURCE_DIR) / "client" / "node_modules" / "@fontsource" / "hind-vadodara" / "files";

std::string read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The bundled faces as the window hands them over: every WOFF2 file.
const Faces& bundled_faces() {
  static const Faces faces = [] {
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(kFonts)) {
      if (entry.path().extension() == ".woff2") files.push_back(read(entry.path()));
    }
    return Faces::load(files);
  }();
  return faces;
}

struct Ran {
  int status;
  std::string output;
};

Ran run(const std::string& command) {
  Ran r{-1, {}};
  FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return r;
  char buffer[4096];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) r.output.append(buffer, n);
  int status = ::pclose(pipe);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

std::vector<std::string> folder_listing(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class ActualText : public testing::Test {
 protected:
  ActualText() { fs::copy_file(kFixture, pdf_); }
  test::TempFolder folder_;
  const fs::path pdf_ = folder_.path() / "Report.pdf";
};

// The page as poppler draws it, in grey at 72 dots to the inch.
std::string drawn(const fs::path& pdf) {
  const fs::path image = pdf.parent_path() / "page";
  run("pdftoppm -r 72 -gray -singlefile " + pdf.string() + " " + image.string());
  std::string pixels = read(image.string() + ".pgm");
  fs::remove(image.string() + ".pgm");
  return pixels;
}

TEST_F(ActualText, ShapedWordsReadBackAsWrittenAndTheRestAsBefore) {
  const std::string before = run("pdftotext " + pdf_.string() + " -").output;
  const std::string page = drawn(pdf_);
  ASSERT_GT(page.size(), 100000u);
  // As the web view wrote it: conjuncts and reordered signs are lost.
  EXPECT_EQ(before.find("ખર્ચ"), std::string::npos);
  EXPECT_NE(before.find("ધમાદા"), std::string::npos);

  const std::vector<std::string> words = {"શ્રી", "ટ્રસ્ટ", "આવક", "અને", "ખર્ચ", "સરવૈયું:", "કિંમત", "પ્રવૃત્તિ", "Receipts"};
  ActualTextReport report = add_actual_text(pdf_, words, bundled_faces());
  EXPECT_EQ(report.failure, "");
  EXPECT_TRUE(report.marked);
  EXPECT_GE(report.spans, 8u);

  const std::string text = run("pdftotext " + pdf_.string() + " -").output;
  struct Case {
    const char* text;
    bool found;
  };
  const Case cases[] = {
      {"શ્રી ટ્રસ્ટ – આવક અને ખર્ચ", true},
      {"સરવૈયું: કિંમત પ્રવૃત્તિ", true},
      {"ખર્ચ પ્રવૃત્તિ", true},  // the bold face
      {"Receipts 1,25,000.00", true},
      // Not among the words: left as the web view wrote it.
      {"ધમાદા", true},
      {"ધર્માદા", false},
      // The broken forms are gone.
      {"અાવક", false},
      {"ખચ", false},
  };
  for (const Case& c : cases) EXPECT_EQ(text.find(c.text) != std::string::npos, c.found) << c.text << "\n" << text;
  // Every glyph is drawn where it was.
  EXPECT_EQ(drawn(pdf_), page);

  // Still a sound PDF of one A4 page with its fonts embedded, and nothing left beside it.
  Ran check = run("qpdf --check " + pdf_.string());
  EXPECT_EQ(check.status, 0) << check.output;
  Ran info = run("pdfinfo " + pdf_.string());
  EXPECT_NE(info.output.find("Pages:           1"), std::string::npos) << info.output;
  EXPECT_NE(info.output.find("595 x 842 pts (A4)"), std::string::npos) << info.output;
  Ran fonts = run("pdffonts " + pdf_.string());
  EXPECT_EQ(fonts.status, 0);
  std::istringstream lines(fonts.output);
  int embedded = 0;
  for (std::string line; std::getline(lines, line);) {
    if (line.find("HindVadodara") == std::string::npos) continue;
    EXPECT_NE(line.find("Identity-H       yes yes yes"), std::string::npos) << line;
    ++embedded;
  }
  EXPECT_EQ(embedded, 4);
  EXPECT_EQ(folder_listing(folder_.path()), std::vector<std::string>{"Report.pdf"});
}

TEST_F(ActualText, APdfWithNothingToMarkOrThatCannotBeReadIsLeftAsItWas) {
  const std::string original = read(pdf_);
  // No Gujarati words, and words the page does not hold.
  for (const std::vector<std::string>& words :
       std::vector<std::vector<std::string>>{{}, {"Receipts", "1,25,000.00"}, {"ગાય", "\xE0\xAA"}}) {
    ActualTextReport report = add_actual_text(pdf_, words, bundled_faces());
    EXPECT_FALSE(report.marked);
    EXPECT_EQ(report.failure, "");
    EXPECT_EQ(read(pdf_), original);
  }
  // No faces to shape in: nothing is found.
  EXPECT_FALSE(add_actual_text(pdf_, {"ખર્ચ"}, Faces::load({"not a font"})).marked);

  // A file cut short, and one that is not a PDF: the reason, and the file as it was.
  for (const std::string& broken : {original.substr(0, original.size() / 2), std::string("%PDF-1.4 nothing")}) {
    std::ofstream(pdf_, std::ios::binary | std::ios::trunc) << broken;
    ActualTextReport report = add_actual_text(pdf_, {"ખર્ચ"}, bundled_faces());
    EXPECT_FALSE(report.marked);
    EXPECT_NE(report.failure, "");
    EXPECT_EQ(read(pdf_), broken);
    EXPECT_EQ(folder_listing(folder_.path()), std::vector<std::string>{"Report.pdf"});
  }
}

// A full disk at each step of writing the marked copy: the PDF stays as the
// web view wrote it and nothing is left beside it. Once the copy has the
// PDF's name, the PDF is the marked one.
TEST_F(ActualText, AFailedWriteOfTheMarkedCopyLeavesThePdfAsItWas) {
  const std::string original = read(pdf_);
  static std::string failing;
  backup::set_fault_hook([](const char* point) { return failing == point ? ENOSPC : 0; });
  for (const char* point : {"pdf-text:create", "pdf-text:sync", "pdf-text:rename"}) {
    failing = point;
    ActualTextReport report = add_actual_text(pdf_, {"ખર્ચ"}, bundled_faces());
    EXPECT_FALSE(report.marked) << point;
    EXPECT_EQ(report.failure, "No space left on device") << point;
    EXPECT_EQ(read(pdf_), original) << point;
    EXPECT_EQ(folder_listing(folder_.path()), std::vector<std::string>{"Report.pdf"}) << point;
  }
  failing = "pdf-text:sync-folder";
  ActualTextReport report = add_actual_text(pdf_, {"ખર્ચ"}, bundled_faces());
  backup::set_fault_hook(nullptr);
  EXPECT_TRUE(report.marked);
  EXPECT_EQ(report.failure, "");
  EXPECT_NE(read(pdf_), original);
}

}  // namespace
}  // namespace nivakha::pdf
