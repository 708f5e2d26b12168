// How JSON values from the client are bound into statements, and how result
// rows are written back as JSON text.
#pragma once

#include <sqlite3.h>
#include <nlohmann/json.hpp>

#include <string>

#include "lib/json_writer.h"

namespace nivakha::db {

// Binds values[k-1] to the parameter $k (or ?k) wherever it appears; other
// parameters ('?', ':name', '@name') take values in the order they are
// numbered. Parameters without a value stay NULL.
//   null -> NULL; number -> REAL; string -> TEXT; true/false -> TEXT
//   "true"/"false"; array or object -> TEXT holding its JSON text.
void bind_values(sqlite3_stmt* stmt, const nlohmann::json& values);

// Steps stmt to the end, appending one JSON object per row to out (which
// receives a whole JSON array; a large result is never copied while it
// grows). Keys are the column names in column order; values follow the
// storage class of each value: INTEGER -> integer, REAL -> number (NaN and
// infinities -> null), TEXT -> string, BLOB -> array of byte values, NULL ->
// null. Throws SqliteError on failure.
void append_rows(BlockText& out, sqlite3_stmt* stmt);

}  // namespace nivakha::db
