#pragma once
// One page of an export under construction: its SVG text, which only grows,
// the render's fonts, and its size in points.

#include <string>

#include "calendar_export/export_fonts.h"

namespace qim_app_shared::calendar_export {

struct ExportPage {
  std::string svg;
  ExportFontSet* fonts = nullptr;
  float width = 0;
  float height = 0;
};

}  // namespace qim_app_shared::calendar_export
