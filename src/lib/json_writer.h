// Appends JSON text to a string without building a document first. Used for
// result rows, the hot path of the SQL channel.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace nivakha {

// Appends s as a JSON string literal (with quotes). Invalid UTF-8 sequences
// become U+FFFD so the output is always valid JSON.
void append_json_string(std::string& out, std::string_view s);
void append_json_int(std::string& out, std::int64_t value);
void append_json_uint(std::string& out, std::uint64_t value);
// Shortest text that reads back as the same double; NaN and infinities
// become null.
void append_json_double(std::string& out, double value);

}  // namespace nivakha
