#pragma once
// How the card's buttons share the card's width: as many equal columns as
// the widest button allows, never more columns than buttons, and rows of
// the control height 8 apart.

#include <cstddef>

namespace qim_app_shared::pages::event_detail {

inline constexpr float kCardGridGap = 8.0f;
inline constexpr float kCardBodyPadding = 20.0f;  // each side of the card's body

struct CardButtonGrid {
  std::size_t columns = 1;
  float height = 0.0f;  // logical px
};

/// `widest` is the widest button's width and `content_width` the card's
/// (both logical px).
CardButtonGrid card_button_grid(float widest, std::size_t buttons, float content_width, float control_height);

}  // namespace qim_app_shared::pages::event_detail
