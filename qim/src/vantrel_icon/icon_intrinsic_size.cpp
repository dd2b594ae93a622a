#include "vantrel_icon/icon_intrinsic_size.h"

#include <librsvg/rsvg.h>

#include "vantrel_icon/icon_source.h"

namespace qim::vantrel_icon {

std::optional<std::array<float, 2>> icon_intrinsic_size(const IconSource& icon) {
  if (!icon.svg()) {
    const auto box = icon.view_box();
    if (box[0] > 0.0f && box[1] > 0.0f) return box;
    return std::nullopt;
  }
  const std::string_view text = *icon.svg();
  GError* error = nullptr;
  RsvgHandle* handle = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(text.data()), text.size(), &error);
  if (!handle) {
    if (error) g_error_free(error);
    return std::nullopt;
  }
  double w = 0, h = 0;
  if (!rsvg_handle_get_intrinsic_size_in_pixels(handle, &w, &h)) {
    gboolean has_view_box = false;
    RsvgRectangle view_box{};
    rsvg_handle_get_intrinsic_dimensions(handle, nullptr, nullptr, nullptr, nullptr, &has_view_box, &view_box);
    w = has_view_box ? view_box.width : 0;
    h = has_view_box ? view_box.height : 0;
  }
  g_object_unref(handle);
  if (!(w > 0) || !(h > 0)) return std::nullopt;
  return std::array<float, 2>{static_cast<float>(w), static_cast<float>(h)};
}

}  // namespace qim::vantrel_icon
