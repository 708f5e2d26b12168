/*
 * Judges SQL text from the client before it runs. tokenize reduces the text to upper-cased words,
 * parameters and punctuation, dropping white space, quoted sections, bracketed names and comments,
 * so a keyword inside a literal or comment is never seen as a keyword. statement_allowed scans
 * those tokens for refused words and insists on one statement. It passes any VACUUM to
 * vacuum_into_allowed, which checks the bound path against the file system and the data folder.
 * is_blank_sql, has_conflict_clause and is_vacuum_into reuse the same tokens for narrower
 * questions.
 */
#include "db/guard.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>

namespace nivakha::db {
namespace {

// Letters, digits and underscore make up words and the names after a parameter sign; a word runs
// until a byte fails this test.
bool is_word_byte(unsigned char c) { return std::isalnum(c) != 0 || c == '_'; }

// Length of the white-space character starting at s[i], or 0. Covers ASCII
// white space and the Unicode space separators and line breaks in UTF-8.
std::size_t whitespace_length(std::string_view s, std::size_t i) {
  auto c = static_cast<unsigned char>(s[i]);
  if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') return 1;
  // Bytes past the end read as 0, so a sequence cut off at the end of the text never matches.
  auto at = [&](std::size_t k) { return i + k < s.size() ? static_cast<unsigned char>(s[i + k]) : 0u; };
  if (c == 0xC2 && (at(1) == 0x85 || at(1) == 0xA0)) return 2;  // NEL, NBSP
  if (c == 0xE1 && at(1) == 0x9A && at(2) == 0x80) return 3;    // OGHAM SPACE
  if (c == 0xE2 && at(1) == 0x80 && (at(2) <= 0x8A || at(2) == 0xA8 || at(2) == 0xA9 || at(2) == 0xAF))
    return 3;                                                 // U+2000..200A, 2028, 2029, 202F
  if (c == 0xE2 && at(1) == 0x81 && at(2) == 0x9F) return 3;  // U+205F
  if (c == 0xE3 && at(1) == 0x80 && at(2) == 0x80) return 3;  // U+3000
  // Any other byte is not white space and falls through to the token rules in tokenize.
  return 0;
}

// Keywords are compared in upper case, so "vacuum" and "Vacuum" both become "VACUUM".
std::string upper_ascii(std::string_view s) {
  std::string out(s);
  for (char& ch : out) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return out;
}

// File names are compared in lower case, so "System.DB" becomes "system.db".
std::string lower_ascii(std::string_view s) {
  std::string out(s);
  for (char& ch : out) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return out;
}

// Accepts a bare VACUUM, or exactly VACUUM INTO $1 with a string path in values[0] that passes the
// file and folder checks below; every other shape containing VACUUM is refused.
bool vacuum_into_allowed(const std::vector<Token>& tokens, const nlohmann::json& values,
                         const std::filesystem::path& data_folder) {
  std::size_t n = tokens.size();
  while (n > 0 && tokens[n - 1].kind == Token::Kind::Punct && tokens[n - 1].text == ";") --n;
  // A bare VACUUM writes no new file, so no path needs judging.
  if (n == 1 && tokens[0].kind == Token::Kind::Word && tokens[0].text == "VACUUM") return true;
  // The parameter must be written exactly as $1 because only values[0] is examined; "?1" or
  // ":path" is refused.
  if (n != 3 || tokens[0].kind != Token::Kind::Word || tokens[0].text != "VACUUM" ||
      tokens[1].kind != Token::Kind::Word || tokens[1].text != "INTO" || tokens[2].kind != Token::Kind::Parameter ||
      tokens[2].text != "$1") {
    return false;
  }
  // A missing, non-array or non-string value refuses the statement.
  if (!values.is_array() || values.empty() || !values[0].is_string()) return false;
  const std::string& text = values[0].get_ref<const std::string&>();
  // SQLite reads the path only up to a NUL; what is judged must be all it sees.
  if (text.find('\0') != std::string::npos) return false;
  std::filesystem::path target(text);
  // The target must be absolute with both a folder and a file name; for example "/tmp/copy.db" has
  // parent "/tmp" and file name "copy.db".
  if (!target.is_absolute() || !target.has_filename() || !target.has_parent_path()) return false;
  if (target.parent_path() == target) return false;
  // No folder may receive a copy carrying one of the program's own database names, so
  // "/tmp/System.db" is refused.
  if (is_own_database_name(target.filename().string())) return false;
  // SQLite follows a link at the path itself, dangling or not, so a link
  // could put the copy anywhere under any name; a second name of an existing
  // file (a hard link) could write into a file elsewhere. Only a new file or
  // a plain file of its own is written.
  struct stat info {};
  // lstat does not follow a link at the last component, so a link reports as a link and fails
  // S_ISREG.
  if (::lstat(target.c_str(), &info) == 0) {
    if (!S_ISREG(info.st_mode) || info.st_nlink > 1) return false;
  } else if (errno != ENOENT) {
    return false;
  }

  // canonical resolves links but fails for a path that does not exist; the lexically normalised
  // form is compared instead.
  auto resolved = [](const std::filesystem::path& p) {
    std::error_code ec;
    auto canonical = std::filesystem::canonical(p, ec);
    return ec ? p.lexically_normal() : canonical;
  };
  // Trailing separators are removed except for a lone root, so "/data/" and "/data" compare equal.
  auto strip = [](std::filesystem::path p) {
    auto s = p.string();
    while (s.size() > 1 && (s.back() == '/' || s.back() == std::filesystem::path::preferred_separator)) s.pop_back();
    return std::filesystem::path(s);
  };
  // Only the folder that would hold the copy is compared: the copy is refused when that folder
  // resolves to the data folder itself.
  return strip(resolved(target.parent_path())) != strip(resolved(data_folder));
}

}  // namespace

// Each branch advances i by at least one byte, so the loop always ends. Quoted text, bracketed
// names and comments yield no token at all.
std::vector<Token> tokenize(std::string_view s) {
  std::vector<Token> tokens;
  std::size_t i = 0;
  const std::size_t n = s.size();
  while (i < n) {
    auto c = static_cast<unsigned char>(s[i]);
    if (std::size_t w = whitespace_length(s, i); w > 0) {
      i += w;
    } else if (c == '\'' || c == '"' || c == '`') {
      // A doubled quote character continues the section.
      ++i;
      // A quoted section that never closes runs to the end of the text; for example 'it''s' stays
      // a single section.
      while (i < n) {
        if (static_cast<unsigned char>(s[i]) == c) {
          if (i + 1 < n && static_cast<unsigned char>(s[i + 1]) == c) {
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        ++i;
      }
    } else if (c == '[') {
      // A bracketed name ends at the first ']' and has no escape; an unclosed one swallows the
      // rest of the text.
      auto end = s.find(']', i + 1);
      i = end == std::string_view::npos ? n : end + 1;
    } else if (c == '-' && i + 1 < n && s[i + 1] == '-') {
      // A line comment ends after its newline, or at the end of the text.
      auto end = s.find('\n', i + 2);
      i = end == std::string_view::npos ? n : end + 1;
    } else if (c == '/' && i + 1 < n && s[i + 1] == '*') {
      // An unclosed block comment swallows the rest of the text.
      auto end = s.find("*/", i + 2);
      i = end == std::string_view::npos ? n : end + 2;
    } else if (is_word_byte(c)) {
      std::size_t start = i;
      while (i < n && is_word_byte(static_cast<unsigned char>(s[i]))) ++i;
      // A word is stored upper-cased, so "drop" is stored as "DROP".
      tokens.push_back({Token::Kind::Word, upper_ascii(s.substr(start, i - start))});
    } else if ((c == '$' || c == ':' || c == '?' || c == '@') && i + 1 < n &&
               is_word_byte(static_cast<unsigned char>(s[i + 1]))) {
      // Only a sign followed by a word byte is a parameter: "$1", ":name", "?3" and "@v" qualify,
      // while a lone "?" becomes punctuation. The text keeps its sign and letter case.
      std::size_t start = i++;
      while (i < n && is_word_byte(static_cast<unsigned char>(s[i]))) ++i;
      tokens.push_back({Token::Kind::Parameter, std::string(s.substr(start, i - start))});
    } else {
      // One character: a whole UTF-8 sequence counts as one punctuation token.
      std::size_t len = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
      // The lead byte gives the UTF-8 length (0xE2 gives 3, a stray continuation byte 1); the
      // length is clamped so a sequence cut off at the end stays in range.
      len = std::min(len, n - i);
      tokens.push_back({Token::Kind::Punct, std::string(s.substr(i, len))});
      i += len;
    }
  }
  return tokens;
}

bool is_blank_sql(std::string_view sql) {
  for (const Token& t : tokenize(sql)) {
    if (t.kind != Token::Kind::Punct || t.text != ";") return false;
  }
  return true;
}

// Scans tokens rather than raw text, so "or replace" inside a string literal or comment is never
// seen.
bool has_conflict_clause(std::string_view sql) {
  std::vector<Token> tokens = tokenize(sql);
  auto word = [&](std::size_t i, std::string_view text) {
    return i < tokens.size() && tokens[i].kind == Token::Kind::Word && tokens[i].text == text;
  };
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    // OR counts only straight after INSERT or UPDATE, so "WHERE a OR b" is not a conflict clause.
    if (word(i, "OR") && i > 0 && (word(i - 1, "INSERT") || word(i - 1, "UPDATE"))) return true;
    // Tokens carry no white space, so "replace (x, 'a', 'b')" is still a call, while "REPLACE INTO
    // t" is a clause.
    bool call = i + 1 < tokens.size() && tokens[i + 1].kind == Token::Kind::Punct && tokens[i + 1].text == "(";
    if (word(i, "REPLACE") && !call) return true;
  }
  return false;
}

// For example "ORG-12-DEV.db" lowers to "org-12-dev.db" and matches, "org-.db" fails for lack of
// digits, and "org-1a.db" leaves "a.db", which matches neither suffix.
bool is_own_database_name(std::string_view file_name) {
  std::string name = lower_ascii(file_name);
  static constexpr std::array<std::string_view, 4> fixed = {"vahro.db", "system.db", "vahro-dev.db", "system-dev.db"};
  if (std::find(fixed.begin(), fixed.end(), name) != fixed.end()) return true;
  std::string_view rest(name);
  if (!rest.starts_with("org-")) return false;
  rest.remove_prefix(4);
  std::size_t digits = 0;
  while (digits < rest.size() && std::isdigit(static_cast<unsigned char>(rest[digits])) != 0) ++digits;
  if (digits == 0) return false;
  rest.remove_prefix(digits);
  return rest == ".db" || rest == "-dev.db";
}

// Checks the same three-token shape as vacuum_into_allowed but takes any parameter name and looks
// at no value or path.
bool is_vacuum_into(std::string_view sql) {
  std::vector<Token> tokens = tokenize(sql);
  std::size_t n = tokens.size();
  while (n > 0 && tokens[n - 1].kind == Token::Kind::Punct && tokens[n - 1].text == ";") --n;
  return n == 3 && tokens[0].kind == Token::Kind::Word && tokens[0].text == "VACUUM" &&
         tokens[1].kind == Token::Kind::Word && tokens[1].text == "INTO" && tokens[2].kind == Token::Kind::Parameter;
}

// A refused word anywhere in the tokens refuses the whole text, including a bare column named
// "create"; the same word quoted or inside a comment is skipped by tokenize.
bool statement_allowed(std::string_view sql, const nlohmann::json& values, const std::filesystem::path& data_folder) {
  std::vector<Token> tokens = tokenize(sql);
  bool vacuum = false;
  for (const Token& t : tokens) {
    if (t.kind != Token::Kind::Word) continue;
    if (t.text == "ATTACH" || t.text == "DROP" || t.text == "ALTER" || t.text == "CREATE" || t.text == "PRAGMA")
      return false;
    if (t.text == "VACUUM") vacuum = true;
  }
  // One statement per call: after the first ";" only further ";" may follow.
  bool after_semicolon = false;
  // For example "SELECT 1;;" passes, but "SELECT 1; SELECT 2" is refused at the second SELECT.
  for (const Token& t : tokens) {
    bool semicolon = t.kind == Token::Kind::Punct && t.text == ";";
    if (after_semicolon && !semicolon) return false;
    after_semicolon = after_semicolon || semicolon;
  }
  // A VACUUM anywhere in the text is judged only by vacuum_into_allowed's exact shapes.
  if (vacuum) return vacuum_into_allowed(tokens, values, data_folder);
  return true;
}

}  // namespace nivakha::db
