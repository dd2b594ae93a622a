/*
 * Builds the text of a CMap that maps one-byte codes to UTF-16, one entry for each text in the
 * range from first up to but not including last. An empty range gives a valid frame with no
 * entries.
 */
#include "calendar_export/to_unicode_map.h"

#include <cstdio>

#include "base/utf8.h"

namespace qim_app_shared::calendar_export {

namespace {

// Characters beyond U+FFFF become surrogate pairs: U+1F1E9 is written as D83CDDE9.
std::string utf16_hex(const std::string& utf8) {
  std::string out;
  char buffer[8];
  for (const char16_t unit : qim::utf8::to_utf16(utf8)) {
    std::snprintf(buffer, sizeof buffer, "%04X", unsigned(unit));
    out += buffer;
  }
  return out;
}

}  // namespace

std::string to_unicode_map(std::string_view name, const std::vector<std::string>& texts, std::size_t first,
                           std::size_t last, unsigned first_code) {
  std::string cmap =
      "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n/CIDSystemInfo << /Registry (Adobe) "
      "/Ordering (UCS) /Supplement 0 >> def\n/CMapName /" + std::string(name) + " def\n/CMapType 2 def\n"
      "1 begincodespacerange\n<00> <FF>\nendcodespacerange\n";
  // A block of bfchar entries holds at most 100 of them.
  for (std::size_t block = first; block < last; block += 100) {
    // A full font of 255 codes is written as blocks of 100, 100 and 55.
    const std::size_t end = std::min(last, block + 100);
    cmap += std::to_string(end - block) + " beginbfchar\n";
    for (std::size_t i = block; i < end; ++i) {
      char hex[8];
      // Codes count from first, not from the block, so they run on across blocks. They must stay
      // within FF, the end of the declared code space.
      std::snprintf(hex, sizeof hex, "<%02X> ", unsigned(first_code + (i - first)));
      cmap += std::string(hex) + "<" + utf16_hex(texts[i]) + ">\n";
    }
    cmap += "endbfchar\n";
  }
  cmap += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend";
  return cmap;
}

}  // namespace qim_app_shared::calendar_export
