// Where the files the client asks for may go: anywhere the user chose, never
// into the data folder. A path is judged as the system would use it, every
// link along it followed (its last entry too, dangling or not), so that no
// name outside the data folder leads into it.
#pragma once

#include <filesystem>
#include <initializer_list>
#include <string_view>

namespace nivakha::exports {

// True when path, with its links followed and "." and ".." resolved, is the
// data folder or lies inside it. A chain of links too long to follow counts
// as inside.
bool leads_into(const std::filesystem::path& path, const std::filesystem::path& data_folder);

// True when the file name, compared without regard to ASCII case, ends with
// one of the extensions (given with their dots, lower case) and has a name
// before it: "Report.CSV" has ".csv", "x.csv.sh" and ".csv" have none.
bool has_extension(const std::filesystem::path& path, std::initializer_list<std::string_view> extensions);

// Throws CommandError with the channel's refusal text unless path is an
// absolute path naming an entry (not ending in a separator), outside the
// data folder by leads_into.
void check_outside(const std::filesystem::path& path, const std::filesystem::path& data_folder);

}  // namespace nivakha::exports
