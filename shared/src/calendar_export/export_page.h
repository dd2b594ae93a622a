#pragma once
// One page of an export under construction: its SVG text, which only grows,
// the render's fonts, its size in points, and the glyph outlines its text
// has defined so far.

#include <cstdint>
#include <string>
#include <unordered_map>

#include "calendar_export/export_fonts.h"

namespace qim_app_shared::calendar_export {

struct ExportPage {
  std::string svg;
  ExportFontSet* fonts = nullptr;
  float width = 0;
  float height = 0;
  // A glyph's outline is written once a page, where it first occurs, and
  // placed by reference after that: (face << 32 | glyph) -> its number.
  std::unordered_map<std::uint64_t, std::uint32_t> glyph_defs;
};

}  // namespace qim_app_shared::calendar_export
