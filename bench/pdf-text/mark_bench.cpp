// Times the marking of a PDF's Gujarati words (pdf/actual_text.h) on a copy
// of a PDF the window wrote without them: the words (one a line) shaped in
// the bundled faces (the WOFF2 files of a folder), found in every page and
// given their text. Prints the seconds of each run (on the clock, and of the
// processor's time, which other work on a shared machine disturbs less) and
// their medians.
// Usage: pdf_text_bench <pdf> <words file> <fonts folder> [runs]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "pdf/actual_text.h"

namespace fs = std::filesystem;

namespace {

std::string read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s <pdf> <words file> <fonts folder> [runs]\n", argv[0]);
    return 2;
  }
  const fs::path pdf = fs::absolute(argv[1]);
  std::vector<std::string> words;
  std::istringstream lines(read(argv[2]));
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty()) words.push_back(line);
  }
  const int runs = argc > 4 ? std::max(1, std::atoi(argv[4])) : 3;

  auto loading = std::chrono::steady_clock::now();
  std::vector<std::string> files;
  for (const auto& entry : fs::directory_iterator(argv[3])) {
    if (entry.path().extension() == ".woff2") files.push_back(read(entry.path()));
  }
  const nivakha::pdf::Faces faces = nivakha::pdf::Faces::load(files);
  double load = std::chrono::duration<double>(std::chrono::steady_clock::now() - loading).count();
  std::printf("faces: %zu loaded in %.3f s (once per run of the program)\n", faces.all().size(), load);

  std::vector<double> seconds;
  std::vector<double> processor;
  const fs::path copy = pdf.parent_path() / ("marked-" + pdf.filename().string());
  for (int i = 0; i < runs; ++i) {
    fs::copy_file(pdf, copy, fs::copy_options::overwrite_existing);
    auto started = std::chrono::steady_clock::now();
    std::clock_t cpu = std::clock();
    nivakha::pdf::ActualTextReport report = nivakha::pdf::add_actual_text(copy, words, faces);
    processor.push_back(static_cast<double>(std::clock() - cpu) / CLOCKS_PER_SEC);
    seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
    if (!report.failure.empty()) {
      std::fprintf(stderr, "marking failed: %s\n", report.failure.c_str());
      return 1;
    }
    std::printf("run %d: %zu words, %zu spans, %.3f s (processor %.3f s), %.1f MB -> %.1f MB\n", i + 1, words.size(),
                report.spans, seconds.back(), processor.back(), static_cast<double>(fs::file_size(pdf)) / 1e6,
                static_cast<double>(fs::file_size(copy)) / 1e6);
  }
  std::sort(seconds.begin(), seconds.end());
  std::sort(processor.begin(), processor.end());
  std::printf("median: %.3f s\nprocessor median: %.3f s\n", seconds[seconds.size() / 2],
              processor[processor.size() / 2]);
  return 0;
}
