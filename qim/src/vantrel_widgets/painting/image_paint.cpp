/*
 * Builds a display list holding one image primitive; the record's corner radii pass through
 * unscaled because they are already physical pixels.
 */
#include "vantrel_widgets/painting/image_paint.h"

#include "vantrel_widgets/painting/painters.h"

namespace qim::vantrel_widgets {

DisplayList image_display_list(const ImageRecord& record, const Rect& rect) {
  DisplayList list;
  ImagePrimitive p;
  p.rect = rect;
  p.tint = rgba_of(record.colour);
  p.corner_radii = record.corners;
  p.image = record.image;
  list.images.push_back(std::move(p));
  return list;
}

}  // namespace qim::vantrel_widgets
