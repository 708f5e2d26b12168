// The text a PDF reader takes from each glyph of a font: the font's
// /ToUnicode CMap (bfchar and bfrange entries of two-byte codes).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

namespace nivakha::pdf {

// Code -> UTF-16 text. Codes the map does not name, and entries that are
// not two-byte codes, are left out; a malformed map gives what was read
// before the fault.
using ToUnicode = std::unordered_map<std::uint16_t, std::u16string>;

ToUnicode parse_to_unicode(std::string_view cmap);

}  // namespace nivakha::pdf
