/*
 * Finds an icon's natural width and height: a path icon answers from its view box, while an SVG
 * icon is parsed with librsvg just to be measured. Failures give no value.
 */
#include "vantrel_icon/icon_intrinsic_size.h"

#include <string>

#include "vantrel_icon/icon_source.h"
#include "vantrel_image/svg_api.h"

namespace qim::vantrel_icon {

std::optional<std::array<float, 2>> icon_intrinsic_size(const IconSource& icon) {
  if (!icon.svg()) {
    const auto box = icon.view_box();
    if (box[0] > 0.0f && box[1] > 0.0f) return box;
    return std::nullopt;
  }
  // Without librsvg the size is unknown; drawing the icon reports why.
  std::string unavailable;
  const vantrel_image::SvgApi* svg = vantrel_image::svg_api(unavailable);
  if (!svg) return std::nullopt;
  const std::string_view text = *icon.svg();
  GError* error = nullptr;
  RsvgHandle* handle = svg->handle_new_from_data(reinterpret_cast<const guint8*>(text.data()), text.size(), &error);
  if (!handle) {
    if (error) svg->error_free(error);
    return std::nullopt;
  }
  double w = 0, h = 0;
  // This is false when the drawing has no size in pixels, such as a width in percent. The view box
  // then stands in, and without one the zeros end as no value.
  if (!svg->handle_get_intrinsic_size_in_pixels(handle, &w, &h)) {
    gboolean has_view_box = false;
    RsvgRectangle view_box{};
    svg->handle_get_intrinsic_dimensions(handle, nullptr, nullptr, nullptr, nullptr, &has_view_box, &view_box);
    w = has_view_box ? view_box.width : 0;
    h = has_view_box ? view_box.height : 0;
  }
  svg->object_unref(handle);
  // Negated comparisons also refuse NaN.
  if (!(w > 0) || !(h > 0)) return std::nullopt;
  return std::array<float, 2>{static_cast<float>(w), static_cast<float>(h)};
}

}  // namespace qim::vantrel_icon
