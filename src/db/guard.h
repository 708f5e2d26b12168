// The statement guard of the SQL channel: what the client may send.
#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace nivakha::db {

struct Token {
  enum class Kind { Word, Parameter, Punct };
  Kind kind;
  std::string text;  // words upper-cased (ASCII); parameters and punctuation as written
};

// Splits SQL text into words, parameters and punctuation, skipping
// whitespace, quoted sections, bracketed names and comments.
std::vector<Token> tokenize(std::string_view sql);

// True when sql holds nothing but whitespace, comments and semicolons.
bool is_blank_sql(std::string_view sql);

// True for the program's own database file names, in any letter case:
// vahro.db, system.db, vahro-dev.db, system-dev.db, org-<digits>.db,
// org-<digits>-dev.db.
bool is_own_database_name(std::string_view file_name);

// True when a statement's text carries a conflict clause: INSERT OR ...,
// UPDATE OR ..., or REPLACE used as a statement or a resolution (the
// replace() function is not one).
bool has_conflict_clause(std::string_view sql);

// True when sql is a VACUUM INTO with a parameter for its path (and at most
// trailing semicolons): a copy of the database, which the host writes whole
// or not at all (backup/copy.h) once statement_allowed has judged it.
bool is_vacuum_into(std::string_view sql);

// Decides whether a client statement may run. data_folder is the resolved
// data folder (VACUUM INTO may not write into it, nor to a path with a NUL
// inside, nor to one that is a link or a second name of an existing file).
bool statement_allowed(std::string_view sql, const nlohmann::json& values, const std::filesystem::path& data_folder);

// The one refusal text for everything the channel refuses.
inline constexpr const char* kRefusal = "not allowed";

// The answer to a query text that holds no statement at all (empty, blank,
// only comments or semicolons).
inline constexpr const char* kNoStatement = "the query holds no statement";

}  // namespace nivakha::db
