#pragma once
// Private to the icon module: the carried drawings of the catalog, generated
// at build time in registration order.

#include <span>

namespace qim::vantrel_icon {

struct CatalogDrawing {
  const char* name;
  const char* svg_start;
  const char* svg_end;
  bool multicolour;
};

std::span<const CatalogDrawing> catalog_drawings();

}  // namespace qim::vantrel_icon
