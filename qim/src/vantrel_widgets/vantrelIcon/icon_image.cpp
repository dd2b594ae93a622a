/*
 * Turns an icon request into a display list with a single image, working from window units to
 * whole physical pixels and back. The pixel size is settled first, the icon is rasterised at that
 * size, and the rectangle is then rebuilt from the same numbers so that the bitmap is not rescaled
 * when drawn.
 */
#include "vantrel_widgets/vantrelIcon/icon_image.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "base/log.h"
#include "vantrel_icon/icon_source.h"

namespace qim::vantrel_widgets {

DisplayList prepare_icon_image(const IconRequest& request, const Rect& rect, const LayoutContext& ctx,
                               std::string_view log_target, std::string_view message) {
  DisplayList list;
  if (!request.icon) return list;
  // The window spans two units per axis, so half its size is the pixels per unit. The floor of 1
  // keeps the later division valid for an empty window.
  const float px_x = 0.5f * std::max(ctx.width, 1.0f), px_y = 0.5f * std::max(ctx.height, 1.0f);
  float w = rect.width * px_x, h = rect.height * px_y;
  if (request.fixed_size) {
    const float s = *request.fixed_size * ctx.scale;
    w = std::min(s, w);
    h = std::min(s, h);
  }
  // At least one pixel is requested, even for an empty rectangle. A width of 24.25 px becomes 24.
  const auto pw = static_cast<std::uint32_t>(std::clamp(std::round(w), 1.0f, 65535.0f));
  const auto ph = static_cast<std::uint32_t>(std::clamp(std::round(h), 1.0f, 65535.0f));
  auto image = vantrel_icon::icon_prepare_image(*request.icon, vantrel_icon::icon_size(pw, ph));
  if (!image) {
    log::error(log_target, std::string(message) + std::string(request.icon->name()) + "'");
    return list;
  }
  ImagePrimitive p;
  p.rect = Rect{rect.x, rect.y, static_cast<float>(pw) / px_x, static_cast<float>(ph) / px_y};
  const float alpha = static_cast<float>(request.tint >> 24) / 255.0f;
  // A multicolour icon keeps its own colours and takes only the tint's alpha.
  if (request.icon->multicolour()) {
    p.tint = {1.0f, 1.0f, 1.0f, alpha};
  } else {
    p.tint = {static_cast<float>(request.tint & 0xffu) / 255.0f, static_cast<float>((request.tint >> 8) & 0xffu) / 255.0f,
              static_cast<float>((request.tint >> 16) & 0xffu) / 255.0f, alpha};
  }
  p.image = std::move(*image);
  list.images.push_back(std::move(p));
  return list;
}

}  // namespace qim::vantrel_widgets
