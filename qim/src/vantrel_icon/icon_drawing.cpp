/*
 * Makes one IconSource per table row, with the SVG text as a view between its two pointers, so
 * nothing is copied.
 */
#include "vantrel_icon/icon_drawing.h"

namespace qim::vantrel_icon {

std::vector<const IconSource*> icon_records(std::span<const IconDrawing> drawings) {
  std::vector<const IconSource*> records;
  records.reserve(drawings.size());
  for (const IconDrawing& d : drawings) {
    records.push_back(
        new IconSource(d.name, std::string_view(d.svg_start, std::size_t(d.svg_end - d.svg_start)), d.multicolour));
  }
  return records;
}

}  // namespace qim::vantrel_icon
