#pragma once
// How big a dialog is and how its buttons share a row, in logical pixels.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "vantrel_overlay/runtime/overlay_placement.h"

namespace qim::vantrel_overlay::dialog {

using runtime::Insets;

inline constexpr float kButtonGap = 12.0f;
inline constexpr float kMinButtonWidth = 86.0f;
inline constexpr float kMaxButtonWidth = 140.0f;

/// One row of `count` equal buttons in `inner_width`: between 86 and 140 each,
/// or an equal share of the room when even 86 does not fit.
std::vector<float> dialog_row_button_widths(std::size_t count, float inner_width);

struct WrappedButton {
  std::size_t index = 0;
  float width = 0.0f;
  bool operator==(const WrappedButton&) const = default;
};
/// Buttons at their natural widths (86 to `width`) filled into rows; each
/// row's leftover is shared among its buttons so every row fills `width`.
std::vector<std::vector<WrappedButton>> dialog_wrap_buttons(std::span<const float> natural, float width,
                                                            float spacing = kButtonGap);

enum class DialogSizeMode : std::uint8_t { FillWidth = 0, FillHeight = 1, ContentWithPreference = 2, Content = 3, Fill = 4 };

struct DialogSizing {
  Insets margins;
  std::optional<std::array<float, 2>> explicit_size;
  std::optional<std::array<float, 2>> min_size;
  std::optional<std::array<float, 2>> max_size;
  std::array<float, 2> placement_size{};  // the Centred placement's size
  DialogSizeMode mode = DialogSizeMode::Content;
};

/// The dialog's size in a window of logical size `window`. `natural_width` is
/// the widest of title, body and buttons plus the side padding;
/// `height_for_width` measures the whole dialog at a width.
std::array<float, 2> dialog_size(const DialogSizing& sizing, std::array<float, 2> window, float natural_width,
                                 const std::function<float(float)>& height_for_width);

}  // namespace qim::vantrel_overlay::dialog
