// The commands that write files for the user outside the data folder:
// create_folder, write_text_file, hash_file and save_pdf, through the real
// command table. Refused paths leave every folder as it was; a write that
// fails leaves nothing under the file's name (or the old file as it was).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <future>
#include <random>
#include <sstream>

#include "backup/fault.h"
#include "db/guard.h"
#include "lib/dispatcher.h"
#include "lib/errors.h"
#include "support/channel.h"

namespace nivakha::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Reads the whole file as raw bytes, so BOMs, CRLF and NULs compare exactly.
std::string read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Creates or truncates the file; the temporary stream closes at the end of the statement, so the
// bytes are on disk when this returns.
void write(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

// Every entry under root with its size or link target: what a refused or
// failed command must leave as it was.
std::vector<std::string> listing(const fs::path& root) {
  std::vector<std::string> out;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    std::string line = fs::relative(entry.path(), root).string();
    if (entry.is_symlink()) {
      line += " -> " + fs::read_symlink(entry.path()).string();
    } else if (entry.is_regular_file()) {
      line += " " + std::to_string(entry.file_size()) + " " + read(entry.path());
    }
    out.push_back(line);
  }
  std::sort(out.begin(), out.end());
  return out;
}

// Stands in for the window: writes a small PDF at the path it is given, or
// fails as the web view would.
class PdfWindow : public WindowServices {
 public:
  void print_window() override {}
  // Records the path and words before deciding to fail, so a test can tell whether a call reached
  // the window even when it failed.
  void save_pdf(const fs::path& path, const std::vector<std::string>& given) override {
    paths.push_back(path);
    words.push_back(given);
    if (!error.empty()) throw CommandError(error);
    write(path, "%PDF-1.4 new");
  }
  void restart() override {}
  std::vector<fs::path> paths;
  std::vector<std::vector<std::string>> words;
  std::string error;
};

// The data folder gets a backups folder and two small non-SQLite files that only need to exist and
// stay unchanged; folder_, events_ and window_ are declared before dispatcher_, so they exist
// before the constructor hands them to it.
class ExportFiles : public testing::Test {
 protected:
  ExportFiles() : dispatcher_(DataFolder(data()), events_, window_) {
    fs::create_directories(data() / "backups");
    fs::create_directories(out());
    write(data() / "system.db", "system");
    write(data() / "vahro.db", "books");
  }
  // The fault hook is process-wide, so it is cleared here; waiting for idle keeps queued work from
  // outliving the members it uses.
  ~ExportFiles() override {
    backup::set_fault_hook(nullptr);
    dispatcher_.wait_idle();
  }

  fs::path root() const { return folder_.path(); }
  fs::path data() const { return root() / "in.orvalis.vahro"; }
  fs::path out() const { return root() / "Documents"; }

  // Blocks on the promise until the dispatcher's callback runs; text is parsed as JSON only on
  // success and kept as the error message otherwise.
  Outcome call(const std::string& command, const json& args) {
    std::promise<Outcome> promise;
    dispatcher_.invoke(command, args, [&promise](bool ok, const std::string& text) {
      Outcome o;
      o.ok = ok;
      if (ok) o.value = json::parse(text);
      else o.error = text;
      promise.set_value(std::move(o));
    });
    return promise.get_future().get();
  }

  TempFolder folder_;
  RecordingEvents events_;
  PdfWindow window_;
  Dispatcher dispatcher_;
};

TEST_F(ExportFiles, PathsIntoTheDataFolderOtherKindsAndNulsAreRefusedBeforeAnythingIsWritten) {
  const std::string d = data().string();
  const std::string o = out().string();
  // Links from the output folder into the data folder: a directory link, a file link, a dangling
  // link to a file that does not exist, a link chained through that dangling one, and a link into
  // backups.
  fs::create_directory_symlink(data(), out() / "data-link");
  fs::create_symlink(data() / "system.db", out() / "system.csv");
  fs::create_symlink(data() / "new.csv", out() / "dangling.csv");
  fs::create_symlink(out() / "dangling.csv", out() / "chain.txt");
  fs::create_symlink(data() / "backups" / "x.pdf", out() / "to-backups.pdf");
  write(out() / "kept.csv", "kept");
  // kept.csv and second-name.csv are two names of one file, both outside the data folder;
  // hash_file still refuses the second name.
  fs::create_hard_link(out() / "kept.csv", out() / "second-name.csv");
  const std::string nul(1, '\0');
  // Every path refusal gives this same text, whatever the reason.
  const std::string refused = db::kRefusal;

  struct Case {
    const char* command;
    json args;
    std::string error;
  };
  const std::vector<Case> cases = {
      // what may be written
      {"write_text_file", {{"path", o + "/setup.exe"}, {"text", "x"}}, refused},
      {"write_text_file", {{"path", o + "/report.csv.sh"}, {"text", "x"}}, refused},
      {"write_text_file", {{"path", o + "/report.pdf"}, {"text", "x"}}, refused},
      {"write_text_file", {{"path", o + "/report"}, {"text", "x"}}, refused},
      {"write_text_file", {{"path", "report.csv"}, {"text", "x"}}, refused},
      {"write_text_file", {{"path", o + "/"}, {"text", "x"}}, refused},
      {"save_pdf", {{"path", o + "/report.pdf.txt"}}, refused},
      {"hash_file", {{"path", o + "/kept.db"}}, refused},
      // where: in the data folder, by name or through links
      {"write_text_file", {{"path", d + "/report.csv"}, {"text", "x"}}, refused},
      {"write_text_file", {{"path", d + "/backups/report.txt"}, {"text", "x"}}, refused},
      {"write_text_file", {{"path", o + "/../in.orvalis.vahro/report.csv"}, {"text", "x"}}, refused},
      {"write_text_file", {{"path", o + "/data-link/report.csv"}, {"text", "x"}}, refused},
      {"write_text_file", {{"path", o + "/system.csv"}, {"text", "x"}}, refused},
      {"write_text_file", {{"path", o + "/dangling.csv"}, {"text", "x"}}, refused},
      {"write_text_file", {{"path", o + "/chain.txt"}, {"text", "x"}}, refused},
      {"save_pdf", {{"path", d + "/report.pdf"}}, refused},
      {"save_pdf", {{"path", o + "/data-link/backups/report.pdf"}}, refused},
      {"save_pdf", {{"path", o + "/to-backups.pdf"}}, refused},
      {"create_folder", {{"path", d + "/exports"}}, refused},
      {"create_folder", {{"path", d}}, refused},
      {"create_folder", {{"path", o + "/data-link/exports"}}, refused},
      {"create_folder", {{"path", "exports"}}, refused},
      {"hash_file", {{"path", o + "/system.csv"}}, refused},
      {"hash_file", {{"path", o + "/data-link/backups/x.pdf"}}, refused},
      {"hash_file", {{"path", o + "/second-name.csv"}}, refused},
      // a NUL would cut the name short where the system reads it
      {"write_text_file",
       {{"path", o + "/r.csv" + nul + ".exe"}, {"text", "x"}},
       "invalid arguments for command write_text_file: path must not contain a NUL character"},
      {"create_folder",
       {{"path", o + "/pack" + nul + "x"}},
       "invalid arguments for command create_folder: path must not contain a NUL character"},
      {"hash_file",
       {{"path", o + "/kept.csv" + nul}},
       "invalid arguments for command hash_file: path must not contain a NUL character"},
      {"write_text_file", {{"path", o + "/r.csv"}}, "invalid arguments for command write_text_file: missing text"},
      // the words to find in a PDF: a bounded list of strings
      {"save_pdf",
       {{"path", o + "/r.pdf"}, {"words", "આવક"}},
       "invalid arguments for command save_pdf: words must be an array of strings or null"},
      {"save_pdf",
       {{"path", o + "/r.pdf"}, {"words", json::array({"આવક", 7})}},
       "invalid arguments for command save_pdf: words must be an array of strings or null"},
      {"save_pdf",
       {{"path", o + "/r.pdf"}, {"words", std::vector<std::string>(20001, "ખર્ચ")}},
       "invalid arguments for command save_pdf: words must hold at most 20000 words"},
      {"save_pdf",
       {{"path", o + "/r.pdf"}, {"words", json::array({std::string(257, 'x')})}},
       "invalid arguments for command save_pdf: words must hold words of at most 256 bytes"},
  };
  // The whole root, data folder included, is listed before and after, so a refused call must leave
  // every folder exactly as it was.
  for (const Case& c : cases) {
    std::vector<std::string> before = listing(root());
    Outcome outcome = call(c.command, c.args);
    EXPECT_FALSE(outcome.ok) << c.command << " " << c.args.dump();
    EXPECT_EQ(outcome.error, c.error) << c.command << " " << c.args.dump();
    EXPECT_EQ(listing(root()), before) << c.command << " " << c.args.dump();
  }
  // No case reached the window, so the PDF cases were refused before anything was written.
  EXPECT_TRUE(window_.paths.empty());
}

TEST_F(ExportFiles, ATextFileIsWrittenWholeUnderItsNameAndReplacesAnOlderOne) {
  const fs::path csv = out() / "TrialBalance_FY2025-26_ABC.CSV";
  const std::string text = "\xEF\xBB\xBF" "Code,Account\r\n101,\"Donations, general\"\r\n";
  // The BOM, CRLF endings and quoted comma come back byte for byte.
  ASSERT_TRUE(call("write_text_file", {{"path", csv.string()}, {"text", text}}).ok);
  EXPECT_EQ(read(csv), text);
  ASSERT_TRUE(call("write_text_file", {{"path", csv.string()}, {"text", "second"}}).ok);
  EXPECT_EQ(read(csv), "second");
  // Only the final name remains after the replacement; the temporary file used to write it is
  // gone.
  EXPECT_EQ(listing(out()), std::vector<std::string>{"TrialBalance_FY2025-26_ABC.CSV 6 second"});

  // A killed run's temporary file is cleared away; other hidden files stay.
  write(out() / ".Day.csv.tmp-0123456789ab", "half");
  write(out() / ".notes.txt", "mine");
  ASSERT_TRUE(call("write_text_file", {{"path", (out() / "MANIFEST.txt").string()}, {"text", "m"}}).ok);
  EXPECT_FALSE(fs::exists(out() / ".Day.csv.tmp-0123456789ab"));
  EXPECT_TRUE(fs::exists(out() / ".notes.txt"));

  // A missing folder is the system's failure.
  EXPECT_EQ(call("write_text_file", {{"path", (out() / "none" / "r.csv").string()}, {"text", "x"}}).error,
            "No such file or directory");
}

// Each step of a write made to fail as a full disk would: the target keeps
// its old content (or does not appear), and no temporary file is left.
TEST_F(ExportFiles, AWriteThatFailsAtAnyStepLeavesNothingUnderTheFinalName) {
  // Static so the lambda can read it without capturing anything; the hook returns ENOSPC at the
  // named point and 0 everywhere else.
  static std::string failing;
  backup::set_fault_hook([](const char* point) { return failing == point ? ENOSPC : 0; });
  const fs::path fresh = out() / "DayBook_FY2025-26_ABC.csv";
  const fs::path older = out() / "CashBook_FY2025-26_ABC.csv";
  write(older, "older");
  // Each point is tried for a new file and for one that already exists; afterwards only the older
  // file remains, its content unchanged.
  for (const char* point : {"export:create", "export:write", "export:sync", "export:rename"}) {
    failing = point;
    for (const fs::path& target : {fresh, older}) {
      Outcome outcome = call("write_text_file", {{"path", target.string()}, {"text", std::string(100000, 'x')}});
      EXPECT_EQ(outcome.error, "No space left on device") << point;
    }
    EXPECT_EQ(listing(out()), std::vector<std::string>{"CashBook_FY2025-26_ABC.csv 5 older"}) << point;
  }
  // A PDF likewise, and when the window itself fails.
  const fs::path pdf = out() / "Ledger-101_FY2025-26_ABC.pdf";
  write(pdf, "%PDF old");
  for (const char* point : {"export:create", "export:sync", "export:rename"}) {
    failing = point;
    EXPECT_EQ(call("save_pdf", {{"path", pdf.string()}}).error, "No space left on device") << point;
  }
  // Cleared so the disk steps succeed and only the window fails.
  failing.clear();
  window_.error = "PrintToPdf failed";
  EXPECT_EQ(call("save_pdf", {{"path", pdf.string()}}).error, "PrintToPdf failed");
  // After every failure the old PDF keeps its eight bytes, and no temporary file from the window
  // or the command is left.
  EXPECT_EQ(listing(out()), (std::vector<std::string>{"CashBook_FY2025-26_ABC.csv 5 older",
                                                      "Ledger-101_FY2025-26_ABC.pdf 8 %PDF old"}));
}

TEST_F(ExportFiles, APdfIsWrittenBesideItsTargetUnderAHiddenNameThenRenamedOverIt) {
  const fs::path pdf = out() / "BalanceSheet_as-on-31-03-2026_ABC.PDF";
  write(pdf, "%PDF old");
  // What killed runs left: the web view's temporary file and its marked copy.
  write(out() / ".Report.pdf.tmp-0123456789ab", "half");
  write(out() / "..Report.pdf.tmp-0123456789ab.tmp-ba9876543210", "half");
  // Both leftovers from killed runs, the plain temporary file and the double-dotted one, are
  // cleared by this save.
  ASSERT_TRUE(call("save_pdf", {{"path", pdf.string()}}).ok);
  ASSERT_EQ(window_.paths.size(), 1u);
  // The window writes to a hidden name in the same folder as the target, and that file is then
  // renamed over the target.
  EXPECT_EQ(window_.paths[0].parent_path(), out());
  EXPECT_TRUE(window_.paths[0].filename().string().starts_with(".BalanceSheet_as-on-31-03-2026_ABC.PDF.tmp-"));
  EXPECT_EQ(read(pdf), "%PDF-1.4 new");
  EXPECT_EQ(listing(out()), std::vector<std::string>{"BalanceSheet_as-on-31-03-2026_ABC.PDF 12 %PDF-1.4 new"});

  // The words, when given, reach the window with the path.
  const std::vector<std::string> words = {"આવક", "ખર્ચ"};
  ASSERT_TRUE(call("save_pdf", {{"path", pdf.string()}, {"words", words}}).ok);
  ASSERT_TRUE(call("save_pdf", {{"path", pdf.string()}, {"words", nullptr}}).ok);
  // Each call records its words: none given and null both reach the window as an empty list, so
  // three calls leave three entries.
  EXPECT_EQ(window_.words, (std::vector<std::vector<std::string>>{{}, words, {}}));
}

TEST_F(ExportFiles, AFolderIsCreatedOnceInAnExistingParent) {
  const fs::path pack = out() / "AuditPack_2025-26_ABC";
  ASSERT_TRUE(call("create_folder", {{"path", pack.string()}}).ok);
  EXPECT_TRUE(fs::is_directory(pack));
  // The second call fails with the system's "File exists" rather than succeeding quietly.
  EXPECT_EQ(call("create_folder", {{"path", pack.string()}}).error, "File exists");
  // Only one level is made: a missing parent is not created.
  EXPECT_EQ(call("create_folder", {{"path", (out() / "a" / "b").string()}}).error, "No such file or directory");
}

TEST_F(ExportFiles, TheHashAndSizeOfAFileAreThoseSha256sumAndTheSystemGive) {
  std::mt19937 random(20);
  // 3 * 1024 * 1024 + 17 = 3145745 bytes of seeded random data, so every run hashes the same
  // bytes.
  std::string bytes(3 * 1024 * 1024 + 17, '\0');  // more than one chunk read
  for (char& c : bytes) c = static_cast<char>(random());
  struct Sample {
    fs::path file;
    std::string content;
  };
  // A large binary file, an empty file, and a name with Gujarati letters and a space.
  for (const Sample& s : {Sample{out() / "big.pdf", bytes}, Sample{out() / "empty.txt", ""},
                          Sample{out() / "ગુજરાતી નામ.csv", "\xEF\xBB\xBFકોડ\r\n"}}) {
    write(s.file, s.content);
    Outcome outcome = call("hash_file", {{"path", s.file.string()}});
    ASSERT_TRUE(outcome.ok) << outcome.error;
    // The single quotes keep the space in the Gujarati name from splitting the shell argument.
    std::string command = "sha256sum '" + s.file.string() + "'";
    std::FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char line[65] = {};
    // sha256sum prints the 64 hex digits first, so exactly those are read and compared.
    ASSERT_EQ(std::fread(line, 1, 64, pipe), 64u);
    ::pclose(pipe);
    EXPECT_EQ(outcome.value["sha256"], std::string(line, 64)) << s.file;
    EXPECT_EQ(outcome.value["size"], s.content.size()) << s.file;
  }
  // A missing file gives the system's error text, not a refusal.
  EXPECT_EQ(call("hash_file", {{"path", (out() / "missing.pdf").string()}}).error, "No such file or directory");
}

}  // namespace
}  // namespace nivakha::test
