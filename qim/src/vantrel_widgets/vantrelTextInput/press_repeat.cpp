/*
 * Compares a press with the previous one in time and physical distance, both limits included; with
 * no previous press, or a time earlier than it, the answer is false.
 */
#include "vantrel_widgets/vantrelTextInput/press_repeat.h"

#include <chrono>
#include <cmath>

namespace qim::vantrel_widgets::vantrel_text_input {
namespace {

constexpr auto kMultiPressWindow = std::chrono::milliseconds(500);
constexpr float kMultiPressDistance = 8.0f;  // physical px

}  // namespace

bool is_repeated_press(std::optional<Instant> last_time, std::optional<std::array<float, 2>> last_point, Instant at,
                       std::array<float, 2> point, const LayoutContext& ctx) {
  if (!last_time || !last_point || at < *last_time || at - *last_time > kMultiPressWindow) return false;
  // Window units span 2 across the window: 0.01 at a width of 1000 px is 5 px.
  const float dx = (point[0] - (*last_point)[0]) * 0.5f * ctx.width;
  const float dy = (point[1] - (*last_point)[1]) * 0.5f * ctx.height;
  return std::hypot(dx, dy) <= kMultiPressDistance;
}

}  // namespace qim::vantrel_widgets::vantrel_text_input
