// Appends JSON text without building a document first. Used for result rows,
// the hot path of the SQL channel.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace nivakha {

// Text written into blocks that never move, for replies of any size: growing
// it never copies what is already written, and it never holds the text twice
// (a string grown by doubling holds the old and the new copy at once while it
// grows). Large blocks are taken from the system directly and go back to it
// as soon as they are released, so a large reply leaves no memory behind.
class BlockText {
 public:
  BlockText() = default;
  BlockText(const BlockText&) = delete;
  BlockText& operator=(const BlockText&) = delete;
  ~BlockText();

  void push_back(char c) {
    if (cur_ == end_) next_block(1);
    *cur_++ = c;
  }
  void append(const char* data, std::size_t size) {
    if (size == 0) return;
    if (size > room()) {
      append_across(data, size);
      return;
    }
    std::memcpy(cur_, data, size);
    cur_ += size;
  }
  void append(std::string_view s) { append(s.data(), s.size()); }

  // For writers that format in place: at least n writable bytes at the end;
  // commit() then marks how far they were written.
  char* room_for(std::size_t n) {
    if (n > room()) next_block(n);
    return cur_;
  }
  void commit(char* written_to) { cur_ = written_to; }

  std::size_t size() const { return done_ + static_cast<std::size_t>(cur_ - start_); }

  // The whole text as one string, each block released as soon as it is
  // copied; the BlockText is empty afterwards.
  std::string take();

 private:
  struct Block {
    char* data;
    std::size_t capacity;
    std::size_t used;
  };

  std::size_t room() const { return static_cast<std::size_t>(end_ - cur_); }
  void next_block(std::size_t at_least);
  void append_across(const char* data, std::size_t size);
  void seal();
  static void release(const Block& block);

  std::vector<Block> blocks_;  // full blocks, in order; the open block is not here
  char* start_ = nullptr;      // the open block
  char* cur_ = nullptr;
  char* end_ = nullptr;
  std::size_t done_ = 0;  // bytes in blocks_
};

// Appends s as a JSON string literal (with quotes). Invalid UTF-8 sequences
// become U+FFFD so the output is always valid JSON.
void append_json_string(std::string& out, std::string_view s);
void append_json_string(BlockText& out, std::string_view s);
void append_json_int(std::string& out, std::int64_t value);
void append_json_int(BlockText& out, std::int64_t value);
void append_json_uint(std::string& out, std::uint64_t value);
void append_json_uint(BlockText& out, std::uint64_t value);
// Shortest text that reads back as the same double; NaN and infinities
// become null.
void append_json_double(std::string& out, double value);
void append_json_double(BlockText& out, double value);

}  // namespace nivakha
