#pragma once
// A table of icon drawings carried in the program's read-only data (written
// at build time by icon_table.cmake), and the icon records made from one.

#include <span>
#include <vector>

#include "vantrel_icon/icon_source.h"

namespace qim::vantrel_icon {

struct IconDrawing {
  const char* name;
  const char* svg_start;
  const char* svg_end;
  bool multicolour;
};

/// One record per drawing, in the table's order. Each call makes new records
/// that stay for the whole run, as the catalog keeps referring to them from
/// any thread until the process ends; the caller keeps the list as long.
std::vector<const IconSource*> icon_records(std::span<const IconDrawing> drawings);

}  // namespace qim::vantrel_icon
