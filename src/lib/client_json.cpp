#include "lib/client_json.h"

namespace nivakha {

ClientJson parse_client_json(std::string_view text) {
  ClientJson out;
  // The callback parser keeps its own stacks, so a deep text costs memory,
  // not stack; a container past the limit is left out instead of built.
  auto keep = [&out](int depth, nlohmann::json::parse_event_t event, nlohmann::json&) {
    using Event = nlohmann::json::parse_event_t;
    if ((event == Event::object_start || event == Event::array_start) && depth >= kMaxJsonDepth) {
      out.too_deep = true;
      return false;
    }
    return true;
  };
  out.value = nlohmann::json::parse(text.begin(), text.end(), keep, false);
  out.malformed = out.value.is_discarded();
  return out;
}

}  // namespace nivakha
