// nivakha-host: the command table without a window, for tests, benchmarks
// and tools. Speaks JSON lines: each request line
//   {"id": N, "cmd": "db_select", "args": {...}}
// gets one reply line {"id": N, "ok": <result>} or {"id": N, "error": "<text>"};
// events arrive as {"event": "<name>", "payload": <payload>}. Requests may
// run at the same time and answer out of order. End of input waits for the
// requests still running, then ends the process. --version prints the
// version and ends.
#include <cstdio>
#include <iostream>
#include <mutex>
#include <string>
#include <string_view>

#include "lib/client_json.h"
#include "lib/dispatcher.h"
#include "lib/errors.h"
#include "lib/json_writer.h"
#include "lib/program.h"
#include "lib/version.h"

namespace {

std::mutex out_mutex;

// Writes the parts as one line; a large result is written as it is, never copied.
void write_line(std::initializer_list<std::string_view> parts) {
  std::lock_guard lock(out_mutex);
  for (std::string_view part : parts) std::fwrite(part.data(), 1, part.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

class StdoutEvents : public nivakha::EventSink {
 public:
  void emit(const std::string& event, const std::string& payload_json) override {
    std::string line = "{\"event\":";
    nivakha::append_json_string(line, event);
    line += ",\"payload\":";
    write_line({line, payload_json, "}"});
  }
};

class NoWindow : public nivakha::WindowServices {
 public:
  explicit NoWindow(nivakha::EventSink& events) : events_(events) {}
  void print_window() override { throw nivakha::CommandError("no window"); }
  void save_pdf(const std::filesystem::path&, const std::vector<std::string>&) override {
    throw nivakha::CommandError("no window");
  }
  void restart() override {
    // Without a window there is nothing to start again: whoever drives the
    // host hears of the restart and the process ends.
    events_.emit("restart", "null");
    std::fflush(stdout);
    std::_Exit(0);
  }

 private:
  nivakha::EventSink& events_;
};

}  // namespace

int main(int argc, char** argv) {
  if (nivakha::version_asked(argc, argv)) {
    std::printf("nivakha-host %s\n", nivakha::kVersion);
    return 0;
  }
  std::ios::sync_with_stdio(false);
  StdoutEvents events;
  NoWindow window(events);
  nivakha::Dispatcher dispatcher(nivakha::DataFolder::from_platform(), events, window);

  std::string line;
  while (std::getline(std::cin, line)) {
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    nivakha::ClientJson parsed = nivakha::parse_client_json(line);
    const nlohmann::json& request = parsed.value;
    nlohmann::json id = nullptr;
    if (request.is_object() && request.contains("id")) id = request.at("id");
    // Parts of a request nested too deep were never built, so an id of
    // arrays or objects may be missing some; it is not echoed then.
    if (parsed.too_deep && id.is_structured()) id = nullptr;
    std::string id_text = id.dump();
    auto reply = [id_text](bool ok, const std::string& text) {
      const std::string head = "{\"id\":" + id_text + (ok ? ",\"ok\":" : ",\"error\":");
      if (ok) {
        write_line({head, text, "}"});
      } else {
        std::string error;
        nivakha::append_json_string(error, text);
        write_line({head, error, "}"});
      }
    };
    if (parsed.too_deep) {
      reply(false, "a request may not nest deeper than " + std::to_string(nivakha::kMaxJsonDepth) + " levels");
      continue;
    }
    if (!request.is_object() || !request.contains("cmd") || !request.at("cmd").is_string()) {
      reply(false, "a request is a JSON object with \"id\", \"cmd\" and \"args\"");
      continue;
    }
    nlohmann::json args = request.contains("args") ? request.at("args") : nlohmann::json::object();
    dispatcher.invoke(request.at("cmd").get<std::string>(), args, reply);
  }
  dispatcher.wait_idle();
  return 0;
}
