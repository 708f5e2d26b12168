// The upgrade scripts under migrations/, embedded at build time.
#pragma once

#include <cstddef>
#include <vector>

namespace nivakha::embedded {

struct File {
  const char* folder;  // "books" or "system"
  const char* name;    // e.g. "0001-core-schema.sql"
  const unsigned char* data;
  std::size_t size;
};

const std::vector<File>& files();

}  // namespace nivakha::embedded
