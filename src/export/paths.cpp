#include "export/paths.h"

#include <sys/stat.h>

#include <optional>
#include <string>
#include <system_error>

#include "db/guard.h"
#include "lib/errors.h"

namespace nivakha::exports {
namespace {

namespace fs = std::filesystem;

// The system gives up on a chain of links after 40 of them (ELOOP).
constexpr int kMaxLinks = 40;

// "." and ".." resolved by the text alone, no separator at the end.
fs::path plain(const fs::path& p) {
  std::string s = p.lexically_normal().string();
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return fs::path(s);
}

// True when folder's components begin child's.
bool within(const fs::path& child, const fs::path& folder) {
  auto c = child.begin();
  for (auto f = folder.begin(); f != folder.end(); ++f, ++c) {
    if (c == child.end() || *c != *f) return false;
  }
  return true;
}

// The links in the existing part of a path followed; the rest as written.
fs::path real_or_plain(const fs::path& p) {
  std::error_code ec;
  fs::path real = fs::weakly_canonical(p, ec);
  // A folder the system cannot look into cannot be written through either.
  return ec ? plain(p) : plain(real);
}

// What the system reaches through path: every link followed, the last entry
// too, dangling or not. nullopt for a chain of links too long to follow.
std::optional<fs::path> reached(fs::path p) {
  for (int hops = 0; hops <= kMaxLinks; ++hops) {
    p = plain(p);
    fs::path parent = real_or_plain(p.parent_path());
    fs::path here = p.has_filename() ? parent / p.filename() : parent;
    struct stat info {};
    if (::lstat(here.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return plain(here);
    std::error_code ec;
    fs::path to = fs::read_symlink(here, ec);
    if (ec) return std::nullopt;
    p = to.is_absolute() ? to : parent / to;
  }
  return std::nullopt;
}

}  // namespace

bool leads_into(const fs::path& path, const fs::path& data_folder) {
  const fs::path data = plain(data_folder);
  const fs::path data_real = real_or_plain(data_folder);
  if (within(plain(path), data) || within(plain(path), data_real)) return true;
  std::optional<fs::path> target = reached(path);
  return !target || within(*target, data) || within(*target, data_real);
}

bool has_extension(const fs::path& path, std::initializer_list<std::string_view> extensions) {
  std::string name = path.filename().string();
  for (char& c : name) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');  // ASCII only, whatever the locale
  }
  for (std::string_view extension : extensions) {
    if (name.ends_with(extension)) return true;
  }
  return false;
}

void check_outside(const fs::path& path, const fs::path& data_folder) {
  const fs::path name = path.filename();
  if (!path.is_absolute() || name.empty() || name == "." || name == ".." || leads_into(path, data_folder)) {
    throw CommandError(db::kRefusal);
  }
}

}  // namespace nivakha::exports
