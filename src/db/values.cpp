/*
 * Carries values between the client's JSON and SQLite statements. bind_values gives each parameter
 * a slot in the client's array, by number for $N or ?N and by position otherwise, and bind_one
 * binds that element by its JSON type; append_rows steps a statement to its end, writing rows as
 * JSON.
 */
#include "db/values.h"

#include <charconv>
#include <cstring>
#include <vector>

#include "db/sqlite.h"
#include "lib/json_writer.h"

namespace nivakha::db {
namespace {

// The value number a parameter name like "$3" or "?3" refers to, or 0.
std::size_t numbered_parameter(const char* name) {
  // Anything but $ or ? followed only by decimal digits gives 0, so "$3x", "$", "$0", ":a", a bare
  // ? (null name) and too many digits for size_t all fall back to position.
  if (name == nullptr || (name[0] != '$' && name[0] != '?')) return 0;
  std::size_t number = 0;
  const char* end = name + std::strlen(name);
  auto r = std::from_chars(name + 1, end, number);
  if (r.ec != std::errc() || r.ptr != end) return 0;
  return number;
}

void bind_one(sqlite3_stmt* stmt, int index, const nlohmann::json& value) {
  sqlite3* db = sqlite3_db_handle(stmt);
  switch (value.type()) {
    case nlohmann::json::value_t::null:
    case nlohmann::json::value_t::discarded:
      check(db, sqlite3_bind_null(stmt, index));
      break;
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned:
    case nlohmann::json::value_t::number_float:
      check(db, sqlite3_bind_double(stmt, index, value.get<double>()));
      break;
    case nlohmann::json::value_t::string: {
      const auto& s = value.get_ref<const std::string&>();
      check(db, sqlite3_bind_text64(stmt, index, s.data(), s.size(), SQLITE_TRANSIENT, SQLITE_UTF8));
      break;
    }
    case nlohmann::json::value_t::boolean:
      check(db, sqlite3_bind_text(stmt, index, value.get<bool>() ? "true" : "false", -1, SQLITE_STATIC));
      break;
    case nlohmann::json::value_t::array:
    case nlohmann::json::value_t::object:
    case nlohmann::json::value_t::binary: {
      // The replace handler substitutes invalid UTF-8 instead of throwing; text is a local, so it
      // is bound with SQLITE_TRANSIENT, which has SQLite take its own copy.
      std::string text = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
      check(db, sqlite3_bind_text64(stmt, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8));
      break;
    }
  }
}

}  // namespace

void bind_values(sqlite3_stmt* stmt, const nlohmann::json& values) {
  int count = sqlite3_bind_parameter_count(stmt);
  std::size_t ordinal = 0;
  for (int index = 1; index <= count; ++index) {
    const char* name = sqlite3_bind_parameter_name(stmt, index);
    std::size_t number = numbered_parameter(name);
    // ordinal counts every index, numbered or not: for "?1, :a" ?1 takes values[0] and :a, at
    // index 2, takes values[1]. A repeated name shares one index and is bound once.
    std::size_t slot = number > 0 ? number - 1 : ordinal;
    ++ordinal;
    // A missing element, or values not being an array, leaves the parameter unbound.
    if (values.is_array() && slot < values.size()) bind_one(stmt, index, values[slot]);
  }
}

void append_rows(BlockText& out, sqlite3_stmt* stmt) {
  const int columns = sqlite3_column_count(stmt);
  // Each key, quoted and followed by a colon, is written once per statement.
  std::vector<std::string> keys(static_cast<std::size_t>(columns));
  for (int c = 0; c < columns; ++c) {
    const char* name = sqlite3_column_name(stmt, c);
    std::string& key = keys[static_cast<std::size_t>(c)];
    append_json_string(key, name != nullptr ? name : "");
    key.push_back(':');
  }
  out.push_back('[');
  bool first_row = true;
  sqlite3* db = sqlite3_db_handle(stmt);
  for (;;) {
    int rc = sqlite3_step(stmt);
    if (rc == SQLITE_DONE) break;
    // Any code but a row or the end is handed to check, which throws SqliteError.
    if (rc != SQLITE_ROW) check(db, rc);
    if (!first_row) out.push_back(',');
    first_row = false;
    out.push_back('{');
    for (int c = 0; c < columns; ++c) {
      if (c > 0) out.push_back(',');
      out.append(keys[static_cast<std::size_t>(c)]);
      // The storage class is read before any value accessor, since those accessors may convert the
      // value in place.
      switch (sqlite3_column_type(stmt, c)) {
        case SQLITE_INTEGER:
          append_json_int(out, sqlite3_column_int64(stmt, c));
          break;
        case SQLITE_FLOAT:
          append_json_double(out, sqlite3_column_double(stmt, c));
          break;
        case SQLITE_TEXT: {
          const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
          // Bytes are asked for after the text, so that the length matches the UTF-8 text just
          // fetched.
          auto size = static_cast<std::size_t>(sqlite3_column_bytes(stmt, c));
          append_json_string(out, std::string_view(text != nullptr ? text : "", size));
          break;
        }
        case SQLITE_BLOB: {
          const auto* bytes = static_cast<const unsigned char*>(sqlite3_column_blob(stmt, c));
          int size = sqlite3_column_bytes(stmt, c);
          out.push_back('[');
          for (int k = 0; k < size; ++k) {
            if (k > 0) out.push_back(',');
            // Each byte is written as an unsigned number: a blob 01 FF becomes [1,255].
            append_json_uint(out, bytes[k]);
          }
          out.push_back(']');
          break;
        }
        default:
          out.append("null");
      }
    }
    out.push_back('}');
  }
  out.push_back(']');
}

}  // namespace nivakha::db
