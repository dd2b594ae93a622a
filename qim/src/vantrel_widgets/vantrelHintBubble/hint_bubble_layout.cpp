/*
 * Places a hint bubble and its arrow: width and height first, then the side of the anchor, then
 * positions kept inside the margins.
 */
#include "vantrel_widgets/vantrelHintBubble/hint_bubble_layout.h"

#include <algorithm>

namespace qim::vantrel_widgets {
namespace {
constexpr float kMaxWidth = 320.0f;
constexpr float kTextInset = 14.0f;
constexpr float kTipGap = 4.0f;
constexpr float kArrowLength = 12.0f;
constexpr float kArrowEdge = 22.0f;
}  // namespace

std::optional<HintBubbleLayout> hint_bubble_layout(float W, float H, HintAnchor anchor, HintMargins m,
                                                   const std::function<float(float)>& text_height) {
  const float aw = W - m.left - m.right, ah = H - m.top - m.bottom;
  if (aw < 40.0f || ah < 40.0f) return std::nullopt;
  HintBubbleLayout b;
  b.width = std::min(aw, kMaxWidth);
  b.height = text_height(b.width - 2 * kTextInset) + 2 * kTextInset;
  // In an 800 by 120 area, a text 66 high makes a bubble of 94; 114 exceeds 60, so it widens to
  // 776.
  if (b.width < aw && b.height + 20.0f > H / 2) {
    // Too tall for a narrow bubble: use the whole width instead.
    b.width = aw;
    b.height = text_height(aw - 2 * kTextInset) + 2 * kTextInset;
  }
  // The inner max keeps the upper limit from falling below the lower, which std::clamp requires.
  b.x = std::clamp(anchor.x - b.width / 2, m.left, std::max(W - m.right - b.width, m.left));
  b.above = anchor.y > H / 2;
  float desired_top = 0.0f;
  if (b.above) {
    b.tip_y = anchor.y - anchor.height / 2 - kTipGap;
    desired_top = b.tip_y - kArrowLength - b.height;
  } else {
    b.tip_y = anchor.y + anchor.height / 2 + kTipGap;
    desired_top = b.tip_y + kArrowLength;
  }
  // The top margin wins when the bubble is too tall.
  b.y = std::min(std::max(desired_top, m.top), std::max(H - m.bottom - b.height, m.top));
  b.base_y = b.above ? b.y + b.height : b.y;
  const float lo = b.x + kArrowEdge, hi = b.x + b.width - kArrowEdge;
  // A bubble under 44 wide has no room for both edge distances, so the arrow is centred.
  b.arrow_x = lo <= hi ? std::clamp(anchor.x, lo, hi) : b.x + b.width / 2;
  return b;
}

}  // namespace qim::vantrel_widgets
