/*
 * Draws the logo into RGBA pixels, converts them to straight alpha and has the platform make a
 * native icon of them. Building reports failures to its caller; the cached accessor ends the
 * program on them.
 */
#include "host/window_icon.h"

#include "app_icons/app_icons.h"
#include "base/fatal.h"
#include "platform/window_icon.h"
#include "vantrel_icon/icon_source.h"

namespace qim_app_shared::host {
namespace {

constexpr std::uint32_t kSide = 256;

}  // namespace

qim::Result<std::shared_ptr<const qim::platform::WindowIcon>> build_window_icon() {
  const auto* icon = app_icons::app_icon("tavik");
  if (!icon) return qim::fail("failed to parse application window icon SVG");
  auto pixels = qim::vantrel_icon::icon_render_drawing(*icon, kSide, kSide);
  if (!pixels) return qim::fail("failed to parse application window icon SVG", std::nullopt, pixels.error().message);
  // The drawing comes premultiplied; the window system takes straight alpha.
  auto& rgba = *pixels;
  for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) {
    const unsigned a = rgba[i + 3];
    // Alpha 0 has no colour to recover and would divide by zero; at 255 both forms are equal.
    if (a == 0 || a == 255) continue;
    // Adding `a / 2` rounds to nearest: 64 at alpha 128 gives (16320 + 64) / 128 = 128. The cap
    // keeps a colour slightly above its alpha from wrapping around: 130 at alpha 128 would give
    // 259.
    for (int c = 0; c < 3; ++c) rgba[i + c] = std::uint8_t(std::min(255u, (rgba[i + c] * 255u + a / 2) / a));
  }
  auto made = qim::platform::make_window_icon(kSide, kSide, std::move(rgba));
  if (!made) return qim::fail("failed to create native application window icon", std::nullopt, made.error().message);
  return *made;
}

std::shared_ptr<const qim::platform::WindowIcon> window_icon() {
  // Initialised once even when several threads ask at the same time; later calls share the same
  // icon.
  static const std::shared_ptr<const qim::platform::WindowIcon> icon = [] {
    auto built = build_window_icon();
    if (!built) qim::fatal("tavik.svg must be a valid native window icon: " + built.error().message);
    return *built;
  }();
  return icon;
}

}  // namespace qim_app_shared::host
