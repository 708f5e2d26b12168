#include "lib/json_writer.h"

#include <sys/mman.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <new>

namespace nivakha {
namespace {

constexpr std::size_t kFirstBlock = 16 * 1024;
constexpr std::size_t kLargestBlock = 4 * 1024 * 1024;
// Blocks from this size on are mapped from the system and unmapped when
// released. Taken from the allocator instead, their memory would stay with
// the process after a large reply (the allocator keeps freed memory of this
// size for later, and raises its own threshold for mapping after each one).
constexpr std::size_t kMappedBlock = 1024 * 1024;
constexpr std::size_t kPage = 4096;

char* allocate_block(std::size_t capacity) {
  if (capacity < kMappedBlock) return static_cast<char*>(::operator new(capacity));
  void* p = mmap(nullptr, capacity, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) throw std::bad_alloc();
  return static_cast<char*>(p);
}

// Length of a valid UTF-8 sequence at s[i], or 0 when it is not valid.
std::size_t utf8_length(std::string_view s, std::size_t i) {
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[i + k]); };
  auto cont = [&](std::size_t k) { return i + k < s.size() && (byte(k) & 0xC0) == 0x80; };
  unsigned char c = byte(0);
  if (c >= 0xC2 && c <= 0xDF) return cont(1) ? 2 : 0;
  if (c >= 0xE0 && c <= 0xEF) {
    if (!cont(1) || !cont(2)) return 0;
    if (c == 0xE0 && byte(1) < 0xA0) return 0;   // overlong
    if (c == 0xED && byte(1) >= 0xA0) return 0;  // surrogates
    return 3;
  }
  if (c >= 0xF0 && c <= 0xF4) {
    if (!cont(1) || !cont(2) || !cont(3)) return 0;
    if (c == 0xF0 && byte(1) < 0x90) return 0;
    if (c == 0xF4 && byte(1) >= 0x90) return 0;
    return 4;
  }
  return 0;
}

template <class Out>
void write_string(Out& out, std::string_view s) {
  static constexpr char hex[] = "0123456789abcdef";
  out.push_back('"');
  std::size_t i = 0;
  std::size_t run = 0;  // start of the pending run of bytes copied as they are
  auto flush = [&](std::size_t end) { out.append(s.data() + run, end - run); };
  while (i < s.size()) {
    auto c = static_cast<unsigned char>(s[i]);
    if (c >= 0x20 && c < 0x80 && c != '"' && c != '\\') {
      ++i;
      continue;
    }
    if (c >= 0x80) {
      std::size_t len = utf8_length(s, i);
      if (len > 0) {
        i += len;
        continue;
      }
      flush(i);
      out.append("\xEF\xBF\xBD");
      run = ++i;
      continue;
    }
    flush(i);
    switch (c) {
      case '"':
        out.append("\\\"");
        break;
      case '\\':
        out.append("\\\\");
        break;
      case '\n':
        out.append("\\n");
        break;
      case '\r':
        out.append("\\r");
        break;
      case '\t':
        out.append("\\t");
        break;
      case '\b':
        out.append("\\b");
        break;
      case '\f':
        out.append("\\f");
        break;
      default:
        out.append("\\u00");
        out.push_back(hex[c >> 4]);
        out.push_back(hex[c & 0xF]);
    }
    run = ++i;
  }
  flush(i);
  out.push_back('"');
}

template <class Out>
void write_double(Out& out, double value) {
  if (!std::isfinite(value)) {
    out.append("null");
    return;
  }
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, value);
  std::string_view text(buf, static_cast<std::size_t>(r.ptr - buf));
  out.append(text);
  // Keep a whole-valued REAL recognisable as a float: 1.0 rather than 1.
  if (text.find_first_of(".eE") == std::string_view::npos) out.append(".0");
}

}  // namespace

BlockText::~BlockText() {
  seal();
  for (const Block& block : blocks_) release(block);
}

void BlockText::release(const Block& block) {
  if (block.capacity < kMappedBlock) {
    ::operator delete(block.data);
  } else {
    munmap(block.data, block.capacity);
  }
}

void BlockText::seal() {
  if (start_ == nullptr) return;
  const auto used = static_cast<std::size_t>(cur_ - start_);
  blocks_.push_back({start_, static_cast<std::size_t>(end_ - start_), used});
  done_ += used;
  start_ = cur_ = end_ = nullptr;
}

void BlockText::next_block(std::size_t at_least) {
  // Blocks double from a small first one, so that a short reply costs little.
  std::size_t capacity =
      start_ == nullptr ? kFirstBlock : std::min(kLargestBlock, 2 * static_cast<std::size_t>(end_ - start_));
  if (capacity < at_least) capacity = (at_least + kPage - 1) / kPage * kPage;
  blocks_.reserve(blocks_.size() + 1);  // so that seal() cannot fail once the new block is taken
  char* data = allocate_block(capacity);
  seal();
  start_ = cur_ = data;
  end_ = data + capacity;
}

void BlockText::append_across(const char* data, std::size_t size) {
  const std::size_t part = room();
  if (part > 0) {
    std::memcpy(cur_, data, part);
    cur_ += part;
    data += part;
    size -= part;
  }
  next_block(size);
  std::memcpy(cur_, data, size);
  cur_ += size;
}

std::string BlockText::take() {
  seal();
  std::string out;
  out.reserve(done_);
  for (const Block& block : blocks_) {
    out.append(block.data, block.used);
    release(block);
  }
  blocks_.clear();
  done_ = 0;
  return out;
}

void append_json_string(std::string& out, std::string_view s) { write_string(out, s); }
void append_json_string(BlockText& out, std::string_view s) { write_string(out, s); }

void append_json_int(std::string& out, std::int64_t value) {
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, value);
  out.append(buf, r.ptr);
}

void append_json_int(BlockText& out, std::int64_t value) {
  char* p = out.room_for(24);
  out.commit(std::to_chars(p, p + 24, value).ptr);
}

void append_json_uint(std::string& out, std::uint64_t value) {
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, value);
  out.append(buf, r.ptr);
}

void append_json_uint(BlockText& out, std::uint64_t value) {
  char* p = out.room_for(24);
  out.commit(std::to_chars(p, p + 24, value).ptr);
}

void append_json_double(std::string& out, double value) { write_double(out, value); }
void append_json_double(BlockText& out, double value) { write_double(out, value); }

}  // namespace nivakha
