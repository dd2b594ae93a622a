#pragma once
// Vector icons and their preparation into images of a requested pixel size,
// each size rasterised once and kept in the icon's own small cache.

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/error.h"
#include "vantrel_image/rgba_image.h"

namespace qim::vantrel_icon {

enum class IconCommandTag : std::uint8_t { MoveTo = 0, LineTo = 1, QuadTo = 2, CubicTo = 3, Close = 4 };

struct IconCommand {
  IconCommandTag tag = IconCommandTag::MoveTo;
  std::array<float, 6> v{};  // points, y up from the bottom of the view box
};
using IconPath = std::vector<IconCommand>;

/// One icon, alive for the whole run and referenced, never copied.
class IconSource {
 public:
  IconSource(std::string_view name, std::optional<std::string_view> svg, bool multicolour);
  IconSource(std::string_view name, std::vector<IconPath> paths, std::array<float, 2> view_box);
  IconSource(const IconSource&) = delete;
  IconSource& operator=(const IconSource&) = delete;

  std::string_view name() const { return m_name; }
  const std::vector<IconPath>& paths() const { return m_paths; }
  std::array<float, 2> view_box() const { return m_view_box; }
  const std::optional<std::string_view>& svg() const { return m_svg; }
  bool multicolour() const { return m_multicolour; }

  /// Sizes currently cached (for diagnostics and tests).
  std::size_t cached_sizes() const;

 private:
  friend Result<std::shared_ptr<const vantrel_image::RgbaImage>> icon_prepare_image(const IconSource&, std::uint64_t);
  std::string_view m_name;
  std::vector<IconPath> m_paths;
  std::array<float, 2> m_view_box{0, 0};
  std::optional<std::string_view> m_svg;
  bool m_multicolour = false;

  struct SizeHash {
    std::size_t operator()(std::uint32_t k) const noexcept;
  };
  mutable std::mutex m_cache_mutex;
  // Key: width | height << 16.
  mutable std::unordered_map<std::uint32_t, std::shared_ptr<const vantrel_image::RgbaImage>, SizeHash> m_cache;
};

/// Renders `icon` at width = low 32 bits, height = high 32 bits of `size`
/// (device pixels, each clamped to 1..65535), through the icon's cache.
/// Monochrome icons come out as white coverage; multicolour keep their colours.
Result<std::shared_ptr<const vantrel_image::RgbaImage>> icon_prepare_image(const IconSource& icon, std::uint64_t size);

/// A carried drawing in its own colours, fitted centred into width x height
/// device pixels, uncached: premultiplied RGBA bytes, rows top down. Fails
/// for icons without a drawing and for drawings that do not parse.
Result<std::vector<std::uint8_t>> icon_render_drawing(const IconSource& icon, std::uint32_t width, std::uint32_t height);

/// Packs a width and height into the size argument of icon_prepare_image.
constexpr std::uint64_t icon_size(std::uint32_t width, std::uint32_t height) {
  return std::uint64_t{width} | (std::uint64_t{height} << 32);
}

}  // namespace qim::vantrel_icon
