// Files the client has the host write for the user, outside the data folder:
// a new folder, a text file (CSV or plain text) and a PDF of the window, each
// written whole or not at all, and the size and SHA-256 of a file written
// before (for the manifest of a set of files).
//
// Every path is judged first (paths.h): an absolute path, outside the data
// folder with every link followed, with the extension its kind allows. A
// refused path fails with the channel's refusal text and nothing is written.
// Other failures carry the operating system's message.
//
// A file is written under a hidden temporary name in the target's folder
// (backup/files.h), flushed to the disk, then renamed over the target: a
// crash, a full disk or a cancelled run leaves either the old file or the new
// one under the target's name, never part of one. Temporary files that killed
// runs left in that folder are removed first.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace nivakha::exports {

// Creates exactly this folder; its parent must exist. An existing entry of
// that name fails with the system's "File exists".
void create_folder(const std::filesystem::path& folder, const std::filesystem::path& data_folder);

// Writes text to target, whose name must end with .csv or .txt (any case).
// An existing file of that name is replaced.
void write_text_file(const std::filesystem::path& target, std::string_view text,
                     const std::filesystem::path& data_folder);

// Writes a PDF to target (its name ending with .pdf, any case): render is
// given the temporary path to write it at, and throws CommandError when it
// could not. An existing file of that name is replaced.
void write_pdf(const std::filesystem::path& target, const std::filesystem::path& data_folder,
               const std::function<void(const std::filesystem::path& temporary)>& render);

struct Digest {
  std::uintmax_t size = 0;
  std::string sha256;  // 64 lowercase hex digits
};

// The size and SHA-256 of a plain file named .pdf, .csv or .txt (any case)
// that has no second name (a hard link): the kinds of file written here.
Digest hash_file(const std::filesystem::path& file, const std::filesystem::path& data_folder);

}  // namespace nivakha::exports
