// Reading the JSON a client sends. The client decides how deep its arrays
// and objects nest, so nothing may recurse over a request it sent: a value
// nested deeper than the limit is refused before it is built, and the
// parser itself never recurses.
#pragma once

#include <nlohmann/json.hpp>

#include <string_view>

namespace nivakha {

// The deepest nesting of arrays and objects a request may have; the client
// needs a handful of levels.
inline constexpr int kMaxJsonDepth = 64;

struct ClientJson {
  nlohmann::json value;    // discarded when malformed
  bool malformed = false;  // not JSON at all
  bool too_deep = false;   // nested deeper than kMaxJsonDepth; value holds only the shallower part
};

ClientJson parse_client_json(std::string_view text);

}  // namespace nivakha
