// File primitives of the backup store: the SQLite content tests, deletion
// that never follows links or removes folders, and replacement of a file by
// a temporary file that is flushed and renamed into place, so that a crash
// or a full disk leaves either the old file or the new one, never half of one.
//
// Every failure is a CommandError carrying the operating system's message.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace nivakha::backup {

// The operating system's message for an errno value.
std::string os_message(int err);
[[noreturn]] void throw_os(int err);

// True when path can be opened for reading and begins with the 16-byte SQLite
// header "SQLite format 3\0". A missing, unreadable or shorter file is not.
bool is_sqlite_file(const std::filesystem::path& path);

// True when path is an SQLite file that SQLite itself can read from end to
// end without finding damage (its quick check passes). Opens the file
// read-only and without locks, so nothing is ever written beside it.
bool is_sound_database(const std::filesystem::path& path);

// Deletes the directory entry at path itself (a link, never its target; a
// folder is never removed). A missing entry is not a failure.
void remove_entry(const std::filesystem::path& path);
// Same, but ignoring every failure.
void remove_entry_quietly(const std::filesystem::path& path) noexcept;

// Flushes a folder's entries (a rename or a new name in it) to the disk.
void sync_folder(const std::filesystem::path& folder);

// The target's name when name is a TempFile's name ("." + target name +
// ".tmp-" + 12 lowercase hex digits), or such a name followed by "-journal",
// "-wal" or "-shm" (what SQLite keeps beside a database it writes); nullopt
// for every other name. Such a file outlives its run only when the process
// was killed during its work.
std::optional<std::string> temporary_file_target(std::string_view name);

// Removes from folder the temporary files that killed runs left behind and
// whose target names pass keep: plain files with exactly such names, never a
// TempFile of this process that is still being written. Failures are ignored.
void remove_temporary_files(const std::filesystem::path& folder, bool (*keep)(const std::string& target));

// A new file in a folder, removed when the object goes unless commit() has
// renamed it over its target. label names the work in fault points.
class TempFile {
 public:
  // Creates the file beside target (in target's folder), under a hidden
  // name that no listing takes for a backup.
  TempFile(const std::filesystem::path& target, std::string label);
  TempFile(TempFile&& other) noexcept;
  TempFile& operator=(TempFile&&) = delete;
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  ~TempFile();

  // Fills the file with a copy of source, or with text, and flushes it to
  // the disk.
  void copy_from(const std::filesystem::path& source);
  void write_text(std::string_view text);
  // Flushes to the disk what another writer put at the file's path (into
  // the file, or as a new file renamed over it).
  void flush_written();

  const std::filesystem::path& path() const { return path_; }
  // The file has its target's name.
  bool committed() const { return committed_; }
  const std::filesystem::path& target() const { return target_; }

  // Renames the file over its target and flushes the folder. After a
  // failure of the rename the target is as it was.
  void commit();
  // Gives the file its target's name only when no entry of that name
  // exists, and flushes the folder; an existing target is never replaced
  // (the failure is the system's "File exists").
  void commit_new();

 private:
  void write_all(const char* data, std::size_t size);
  void finish_writing();
  void forget_in_flight() noexcept;

  std::filesystem::path target_;
  std::filesystem::path path_;
  std::string label_;
  int fd_ = -1;
  bool committed_ = false;
};

// Writes a copy of source to target through a TempFile.
void replace_with_copy(const std::filesystem::path& source, const std::filesystem::path& target,
                       const std::string& label);

}  // namespace nivakha::backup
