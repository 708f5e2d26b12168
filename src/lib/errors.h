// The one kind of failure a command reports: a plain text for the client.
#pragma once

#include <stdexcept>
#include <string>

namespace nivakha {

class CommandError : public std::runtime_error {
 public:
  explicit CommandError(const std::string& text) : std::runtime_error(text) {}
};

}  // namespace nivakha
