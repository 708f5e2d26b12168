// What the program knows of itself: the one option it reads, and where the
// files it ships beside itself lie once installed.
#pragma once

#include <filesystem>

namespace nivakha {

// True when an argument is --version: the program then prints its name and
// version and ends, before anything else starts (no display is needed).
// The program reads no other option.
bool version_asked(int argc, char** argv);

// Where the data files shipped with a program (fonts and the like) lie:
// <prefix>/share/nivakha, where prefix is the folder above the program's
// folder, or two above when the program lives in <prefix>/lib/nivakha. So
// /usr/bin/nivakha and /usr/lib/nivakha/nivakha-host both find
// /usr/share/nivakha, and a program in the build's src/ finds
// <build>/share/nivakha. program is the program file's real path.
std::filesystem::path data_files_folder(const std::filesystem::path& program);

// data_files_folder() of the running program (/proc/self/exe). Throws
// CommandError with the system's message when the program's file cannot be
// resolved.
std::filesystem::path own_data_files_folder();

}  // namespace nivakha
