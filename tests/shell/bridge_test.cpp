// The command bridge over a shell that records what it is asked, in front of
// the real dispatcher: where each command goes, that every reply reaches the
// page on the UI thread, and save_pdf's checks and failures.
#include "shell/bridge.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <fstream>
#include <future>
#include <mutex>
#include <optional>
#include <thread>

#include "lib/errors.h"
#include "support/channel.h"

namespace nivakha::shell {
namespace {

using namespace std::chrono_literals;

// Stands in for the window: posted tasks wait until the test runs them, as
// the UI thread's event loop would.
class RecordingShell : public Shell {
 public:
  // No event loop runs here. Posted tasks run only inside pump_until.
  void run(MessageHandler&) override {}
  // Queues the task and wakes a pump_until that is waiting for work.
  void post(std::function<void()> task) override {
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
    cv_.notify_all();
  }
  // Runs posted tasks until done() holds or two seconds pass.
  bool pump_until(const std::function<bool()>& done) {
    // The deadline is set once, so the two seconds cover the whole pump, not each task.
    auto deadline = std::chrono::steady_clock::now() + 2s;
    while (!done()) {
      std::unique_lock lock(mutex_);
      // Returns false only when the deadline passes with the queue still empty.
      if (!cv_.wait_until(lock, deadline, [&] { return !tasks_.empty(); })) return false;
      auto task = std::move(tasks_.front());
      tasks_.pop_front();
      // Unlocked before running the task, so a task that posts again does not wait on mutex_.
      lock.unlock();
      // The flag is true only while a posted task runs, so anything that reads it learns whether
      // it was reached through post.
      on_ui_thread_ = true;
      task();
      on_ui_thread_ = false;
    }
    return true;
  }
  bool on_ui_thread() const { return on_ui_thread_; }

  void emit(const std::string& event, const std::string& payload) override { events.emplace_back(event, payload); }
  void minimise() override {}
  void toggle_maximise() override {}
  bool is_maximised() override { return false; }
  std::string theme() override { return "light"; }
  void set_theme(const std::string& theme) override { themes_set.push_back(theme); }
  void start_drag() override { drags++; }
  void start_resize(const std::string& edge) override { resizes.push_back(edge); }
  void request_close() override { close_requests++; }
  void hold_close() override {}
  void finish_close() override {}
  // open_file and choose_folder answer as if the user cancelled. save_file answers with the
  // dialog's default path.
  void open_file(const FileDialog& d, PathReply reply) override {
    dialogs.push_back(d);
    reply(std::nullopt);
  }
  void save_file(const FileDialog& d, PathReply reply) override {
    dialogs.push_back(d);
    reply(d.default_path);
  }
  void choose_folder(const FileDialog& d, PathReply reply) override {
    dialogs.push_back(d);
    reply(std::nullopt);
  }
  std::string documents_folder() override { return "/home/someone/Documents"; }
  void open_url(const std::string& url) override { opened_urls.push_back(url); }
  void clipboard_write(const std::string& text) override { clipboard = text; }
  void clipboard_read(std::function<void(const std::string&)> reply) override { reply(clipboard); }
  void print_window() override {}
  // Writes pdf_bytes only when pdf_error is empty, then reports pdf_error through done, so a
  // failed save leaves no file.
  void save_pdf(const std::filesystem::path& path, DoneReply done) override {
    pdf_paths.push_back(path);
    if (pdf_error.empty()) std::ofstream(path, std::ios::binary) << pdf_bytes;
    done(pdf_error);
  }
  std::vector<std::string> print_fonts() override {
    // Records, for each call, whether it came from a posted task.
    fonts_asked.push_back(on_ui_thread_);
    return fonts;
  }
  void restart() override {}

  std::vector<std::pair<std::string, std::string>> events;
  std::vector<FileDialog> dialogs;
  std::vector<std::string> opened_urls;
  std::vector<std::filesystem::path> pdf_paths;
  std::string pdf_error;               // what the next save_pdf reports ("" = written)
  std::string pdf_bytes = "%PDF-1.4";  // what save_pdf writes
  std::vector<std::string> fonts;      // what print_fonts hands over
  std::vector<bool> fonts_asked;       // each time, whether on the UI thread
  std::string clipboard;
  int close_requests = 0;
  std::vector<std::string> themes_set;
  int drags = 0;
  std::vector<std::string> resizes;

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  std::deque<std::function<void()>> tasks_;
  bool on_ui_thread_ = false;
};

struct Answer {
  bool ok;
  std::string text;
  bool on_ui_thread;
};

class BridgeTest : public ::testing::Test {
 protected:
  // Members are built in declaration order: folder_, shell_, services_, dispatcher_, bridge_. So
  // each one exists before it is passed on, and services_ is given to the dispatcher twice.
  BridgeTest()
      : services_(shell_),
        dispatcher_(DataFolder(folder_.path() / "in.orvalis.vahro"), services_, services_),
        bridge_(shell_, dispatcher_) {}
  // Both calls run before any member is destroyed, so the dispatcher is idle before the shell and
  // the temporary folder go away.
  ~BridgeTest() override {
    services_.shutdown();
    dispatcher_.wait_idle();
  }

  // Sends a command as the page does and runs the UI thread until it answers.
  Answer send(const std::string& command, const std::string& args = "{}") {
    // Set only by the reply callback. The pump runs posted tasks until it is set or time runs out.
    std::optional<Answer> answer;
    bridge_.on_command(command, args, [&](bool ok, const std::string& text) {
      answer = Answer{ok, text, shell_.on_ui_thread()};
    });
    EXPECT_TRUE(shell_.pump_until([&] { return answer.has_value(); })) << command << " never answered";
    // If the pump timed out, a failing answer lets the test report and go on instead of throwing.
    return answer.value_or(Answer{false, "no answer", false});
  }

  test::TempFolder folder_;
  RecordingShell shell_;
  ShellServices services_;
  Dispatcher dispatcher_;
  Bridge bridge_;
};

// Shell commands and dispatcher commands share the error wording. An unknown shell_ name reads
// like any unknown command. Arguments that are an array or not JSON are refused before the command
// runs.
TEST_F(BridgeTest, RoutesShellCommandsToTheShellAndTheRestToTheDispatcher) {
  struct Case {
    std::string command, args;
    bool ok;
    std::string text;
  } cases[] = {
      {"database_file_name", "{}", true, "\"vahro.db\""},
      {"db_open", R"({"file": "system"})", true, "null"},
      {"db_select", R"({"file": "system", "query": "SELECT 1 AS one", "values": []})", true, R"([{"one":1}])"},
      {"shell_app_version", "{}", true, "\"2.1.11\""},
      {"shell_path_separator", "{}", true, "\"/\""},
      {"shell_documents_folder", "{}", true, "\"/home/someone/Documents\""},
      {"shell_is_maximised", "{}", true, "false"},
      {"no_such_command", "{}", false, "unknown command: no_such_command"},
      {"shell_no_such_service", "{}", false, "unknown command: shell_no_such_service"},
      {"shell_minimise", "[1]", false,
       "invalid arguments for command shell_minimise: the arguments must be a JSON object"},
      {"database_file_name", "{not json", false, "invalid arguments for command database_file_name: not valid JSON"},
  };
  for (const Case& c : cases) {
    Answer a = send(c.command, c.args);
    EXPECT_EQ(a.ok, c.ok) << c.command;
    EXPECT_EQ(a.text, c.text) << c.command;
  }
}

// Even database_file_name, which is answered without a worker, reaches the page through a posted
// task.
TEST_F(BridgeTest, DispatcherRepliesReachThePageOnTheUiThread) {
  // db_open runs on a worker; its reply must come back through the event loop.
  EXPECT_TRUE(send("db_open", R"({"file": "system"})").on_ui_thread);
  EXPECT_TRUE(send("database_file_name").on_ui_thread);
}

TEST_F(BridgeTest, ShellServiceArguments) {
  // The recording shell answers the save dialog with its default path, so the reply is that path
  // as a JSON string.
  Answer saved = send("shell_save_file",
                      R"({"title": "Save PDF", "defaultPath": "/tmp/Day Book.pdf",
                          "filters": [{"name": "PDF", "extensions": ["pdf"]}]})");
  EXPECT_EQ(saved.text, "\"/tmp/Day Book.pdf\"");
  ASSERT_EQ(shell_.dialogs.size(), 1u);
  EXPECT_EQ(shell_.dialogs[0].title, "Save PDF");
  ASSERT_EQ(shell_.dialogs[0].filters.size(), 1u);
  EXPECT_EQ(shell_.dialogs[0].filters[0].extensions, std::vector<std::string>{"pdf"});
  // Without arguments the open dialog is still shown. The recording shell cancels it, so the reply
  // is null.
  EXPECT_EQ(send("shell_open_file").text, "null");  // cancelled

  // A filter without extensions is refused before any dialog opens.
  EXPECT_EQ(send("shell_open_file", R"({"filters": [{"name": "PDF"}]})").text,
            "invalid arguments for command shell_open_file: filters must be an array of {name, extensions}");
  EXPECT_EQ(send("shell_clipboard_write").text, "invalid arguments for command shell_clipboard_write: missing text");
  EXPECT_EQ(send("shell_clipboard_write", R"({"text": "ABCD-1234"})").text, "null");
  EXPECT_EQ(send("shell_clipboard_read").text, "\"ABCD-1234\"");

  // Only web and mail addresses reach the desktop.
  for (const char* url : {"https://orvalis.in/download/", "http://example.org", "mailto:help@orvalis.in"}) {
    EXPECT_TRUE(send("shell_open_url", nlohmann::json{{"url", url}}.dump()).ok) << url;
  }
  for (const char* url : {"file:///etc/passwd", "javascript:alert(1)", "https://", "/usr/bin/xterm"}) {
    Answer a = send("shell_open_url", nlohmann::json{{"url", url}}.dump());
    EXPECT_FALSE(a.ok) << url;
    EXPECT_EQ(a.text, std::string("not a web address: ") + url);
  }
  EXPECT_EQ(shell_.opened_urls.size(), 3u);

  // The page's theme reaches the native parts; nothing else is taken.
  EXPECT_EQ(send("shell_set_theme", R"({"theme": "dark"})").text, "null");
  EXPECT_EQ(send("shell_set_theme", R"({"theme": "blue"})").text,
            "invalid arguments for command shell_set_theme: theme must be light or dark");
  EXPECT_EQ(send("shell_set_theme").text, "invalid arguments for command shell_set_theme: missing theme");
  // Refused themes never reach the shell; only "dark" was set.
  EXPECT_EQ(shell_.themes_set, std::vector<std::string>{"dark"});
  EXPECT_EQ(send("shell_start_drag").text, "null");
  EXPECT_EQ(shell_.drags, 1);
  EXPECT_EQ(send("shell_start_resize", R"({"edge": "se"})").text, "null");
  EXPECT_EQ(send("shell_start_resize", R"({"edge": "middle"})").text,
            "invalid arguments for command shell_start_resize: edge must be one of n, s, e, w, ne, nw, se, sw");
  EXPECT_EQ(shell_.resizes, std::vector<std::string>{"se"});
}

TEST_F(BridgeTest, SavePdfRefusesOtherExtensionsBeforeTheWindowIsAsked) {
  // The extension check ignores case, and a name that is only ".pdf" is accepted.
  for (const char* name : {"report.pdf", "REPORT.PDF", "Report.Pdf", ".pdf"}) {
    const std::string path = (folder_.path() / name).string();
    Answer a = send("save_pdf", nlohmann::json{{"path", path}}.dump());
    EXPECT_TRUE(a.ok) << path << ": " << a.text;
    EXPECT_TRUE(std::filesystem::exists(path)) << path;
  }
  // A trailing space, ".pdf.txt", no dot, and an empty path are all refused with the same text.
  for (const char* path :
       {"/tmp/report.txt", "/tmp/report.pdf.txt", "/tmp/report_pdf", "/tmp/report.pdf ", "pdf", ""}) {
    Answer a = send("save_pdf", nlohmann::json{{"path", path}}.dump());
    EXPECT_FALSE(a.ok) << path;
    EXPECT_EQ(a.text, "not allowed") << path;
  }
  // Only the four accepted paths reached the window.
  EXPECT_EQ(shell_.pdf_paths.size(), 4u);
  EXPECT_EQ(send("save_pdf", "{}").text, "invalid arguments for command save_pdf: missing path");
}

// The window's front door: hostile arguments are refused alike by the shell's
// own commands and by the dispatcher, and nothing reaches the window.
TEST_F(BridgeTest, ArgumentsNestedTooDeepOrPathsWithANulAreRefused) {
  // 100000 levels under url. The message is the same whether a shell command or the dispatcher
  // refuses it.
  const std::string deep = "{\"url\":" + std::string(100000, '[') + std::string(100000, ']') + "}";
  for (const char* command : {"shell_open_url", "db_select", "backup_dir"}) {
    for (int round = 0; round < 2; ++round) {
      EXPECT_EQ(send(command, deep).text,
                std::string("invalid arguments for command ") + command + ": nested deeper than 64 levels");
    }
  }
  // A one-character string holds the NUL. json's dump escapes it, so the arguments are still valid
  // JSON text.
  const std::string nul(1, '\0');
  EXPECT_EQ(send("shell_open_url", nlohmann::json{{"url", "https://orvalis.in/" + nul + "x"}}.dump()).text,
            "invalid arguments for command shell_open_url: url must not contain a NUL character");
  EXPECT_EQ(send("shell_save_file", nlohmann::json{{"defaultPath", "/tmp/a.pdf" + nul + ".txt"}}.dump()).text,
            "invalid arguments for command shell_save_file: defaultPath must not contain a NUL character");
  EXPECT_EQ(send("save_pdf", nlohmann::json{{"path", "/tmp/a" + nul + ".pdf"}}.dump()).text,
            "invalid arguments for command save_pdf: path must not contain a NUL character");
  // None of the refused requests reached the shell.
  EXPECT_TRUE(shell_.opened_urls.empty());
  EXPECT_TRUE(shell_.dialogs.empty());
  EXPECT_TRUE(shell_.pdf_paths.empty());
}

TEST_F(BridgeTest, SavePdfReportsTheWindowsFailureText) {
  shell_.pdf_error = "PrintToPdf failed";
  const std::filesystem::path path = folder_.path() / "locked.pdf";
  Answer a = send("save_pdf", nlohmann::json{{"path", path.string()}}.dump());
  EXPECT_FALSE(a.ok);
  EXPECT_EQ(a.text, "PrintToPdf failed");
  // The recording shell writes nothing when it reports an error, so the folder stays empty.
  EXPECT_TRUE(std::filesystem::is_empty(folder_.path()));
}

std::string file_bytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs pdftotext with its text sent to standard output and collects all of it.
std::string pdf_text(const std::filesystem::path& pdf) {
  std::string text;
  FILE* pipe = ::popen(("pdftotext " + pdf.string() + " -").c_str(), "r");
  char buffer[4096];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) text.append(buffer, n);
  ::pclose(pipe);
  return text;
}

// With words, the PDF the window wrote is marked with the window's fonts
// (asked for once, on the UI thread) before it gets its name; a PDF that
// cannot be marked is kept as the window wrote it, and the save succeeds.
TEST_F(BridgeTest, SavePdfWithWordsMarksTheWindowsPdfOrKeepsItAsWritten) {
  const std::filesystem::path source(NIVAKHA_SOURCE_DIR);
  // The fixture PDF stands for what the window prints, and the bundled WOFF2 faces for the
  // window's fonts.
  shell_.pdf_bytes = file_bytes(source / "tests/pdf/fixtures/words.pdf");
  for (const auto& entry :
       std::filesystem::directory_iterator(source / "client/node_modules/@fontsource/hind-vadodara/files")) {
    if (entry.path().extension() == ".woff2") shell_.fonts.push_back(file_bytes(entry.path()));
  }
  const std::filesystem::path pdf = folder_.path() / "Report.pdf";
  const nlohmann::json words = {"શ્રી", "ટ્રસ્ટ", "ખર્ચ"};
  // The second round overwrites the marked file, and the result must still read back marked.
  for (int round = 0; round < 2; ++round) {
    Answer a = send("save_pdf", nlohmann::json{{"path", pdf.string()}, {"words", words}}.dump());
    EXPECT_TRUE(a.ok) << a.text;
    EXPECT_NE(pdf_text(pdf).find("શ્રી ટ્રસ્ટ"), std::string::npos) << pdf_text(pdf);
  }
  // One entry across both rounds: the fonts were asked for once, from a posted task.
  EXPECT_EQ(shell_.fonts_asked, std::vector<bool>{true});

  // Without words, the window's PDF as it is.
  ASSERT_TRUE(send("save_pdf", nlohmann::json{{"path", pdf.string()}}.dump()).ok);
  // Without words the file holds exactly the bytes the window wrote.
  EXPECT_EQ(file_bytes(pdf), shell_.pdf_bytes);

  shell_.pdf_bytes = "%PDF-1.4 not a whole PDF";
  // The PDF cannot be marked, yet the save succeeds with the file as written and nothing else left
  // in the folder.
  Answer a = send("save_pdf", nlohmann::json{{"path", pdf.string()}, {"words", words}}.dump());
  EXPECT_TRUE(a.ok) << a.text;
  EXPECT_EQ(file_bytes(pdf), shell_.pdf_bytes);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_.path()), std::filesystem::directory_iterator()),
            1);
}

// RecordingShell runs posted tasks only when pumped, and this test never pumps it.
TEST(ShellServicesTest, SavePdfWaitingForAWindowThatHasGoneFails) {
  RecordingShell shell;  // its posted tasks never run: the event loop is over
  ShellServices services(shell);
  auto result = std::async(std::launch::async, [&] {
    try {
      services.save_pdf("/tmp/late.pdf", {});
      return std::string("written");
    } catch (const CommandError& e) {
      return std::string(e.what());
    }
  });
  // After 200 ms the call is still blocked waiting for the window.
  EXPECT_EQ(result.wait_for(200ms), std::future_status::timeout);  // waiting for the window
  // Shutting down releases the waiting call with "no window". Any later save_pdf fails at once
  // with CommandError.
  services.shutdown();
  ASSERT_EQ(result.wait_for(2s), std::future_status::ready);
  EXPECT_EQ(result.get(), "no window");
  EXPECT_THROW(services.save_pdf("/tmp/later.pdf", {}), CommandError);
}

}  // namespace
}  // namespace nivakha::shell
