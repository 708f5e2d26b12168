// Events from the host to the client. Each front door (the window, the
// headless host) delivers them its own way.
#pragma once

#include <string>

namespace nivakha {

class EventSink {
 public:
  virtual ~EventSink() = default;
  // payload_json is the event's payload as JSON text.
  virtual void emit(const std::string& event, const std::string& payload_json) = 0;
};

class NullEventSink : public EventSink {
 public:
  void emit(const std::string&, const std::string&) override {}
};

}  // namespace nivakha
