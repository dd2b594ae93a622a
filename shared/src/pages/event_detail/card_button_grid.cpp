/*
 * Works out the columns and the height from plain numbers, touching no widget.
 */
#include "pages/event_detail/card_button_grid.h"

#include <algorithm>
#include <cmath>

namespace qim_app_shared::pages::event_detail {

CardButtonGrid card_button_grid(float widest, std::size_t buttons, float content_width, float control_height) {
  const float inner = std::max(content_width - 2 * kCardBodyPadding, 1.0f);
  const float cell = buttons > 0 ? std::max(widest, 64.0f) + kCardGridGap : 72.0f;
  // The last column needs no gap, so one is added back: three 100-wide buttons at 520 give
  // floor(488 / 108) = 4, then 3 by the button count.
  const float fit = std::floor((inner + kCardGridGap) / cell);
  const std::size_t most = std::max<std::size_t>(buttons, 1);
  CardButtonGrid grid;
  grid.columns = fit < 1.0f ? 1 : std::min(most, static_cast<std::size_t>(std::min(fit, 1e6f)));
  const std::size_t rows = (buttons + grid.columns - 1) / grid.columns;
  if (rows > 0) {
    grid.height = static_cast<float>(rows) * std::max(control_height, 1.0f) + static_cast<float>(rows - 1) * kCardGridGap;
  }
  return grid;
}

}  // namespace qim_app_shared::pages::event_detail
