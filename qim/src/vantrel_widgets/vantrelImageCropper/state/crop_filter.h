#pragma once
// The cropper's colour filters: nine presets and a custom 4 x 5 matrix, each
// row four coefficients on (r, g, b, a) and an offset in 1/255 units.

#include <array>
#include <cstdint>
#include <string_view>

namespace qim::vantrel_widgets::vantrel_image_cropper {

inline constexpr std::uint32_t kCustomFilterTag = 9;
inline constexpr std::uint32_t kPresetFilterCount = 9;

struct CropFilter {
  std::uint32_t tag = 0;            // 0 Original .. 8 High Contrast, 9 custom
  std::array<float, 20> custom{};   // read for the custom tag only
  bool operator==(const CropFilter&) const = default;
};

struct FilterMatrix {
  std::array<std::array<float, 4>, 4> coefficients{};
  std::array<float, 4> offset{};  // already divided by 255
};

/// The preset's display name ("Original", ... "High Contrast"); "Custom" for 9.
std::string_view crop_filter_name(std::uint32_t tag);
/// The 20 values row by row (offsets in 1/255 units); a tag past the presets
/// gives the identity unless it is the custom tag.
std::array<float, 20> crop_filter_values(const CropFilter& filter);
FilterMatrix crop_filter_matrix(const CropFilter& filter);
/// Each channel: its row's dot product with the input plus the offset, in [0, 1].
std::array<float, 4> crop_filter_apply(const std::array<float, 4>& colour, const FilterMatrix& matrix);
float srgb8_to_linear(std::uint8_t value);
std::uint8_t linear_to_srgb8(float value);

}  // namespace qim::vantrel_widgets::vantrel_image_cropper
