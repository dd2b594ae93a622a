/*
 * Places a tile's parts as boxes in px from its top left corner. Icon and swatch use up room from
 * the left and the chevron from the right, and the text takes the rest. Extra lines win over a
 * stacked pair, and that over a value at the right.
 */
#include "vantrel_widgets/vantrelListTile/tile_layout.h"

#include <algorithm>

namespace qim::vantrel_widgets::vantrel_list_tile {
namespace {

constexpr float kLine = 18.0f;  // height of one line of the multi-line layout
constexpr float kPad = 8.0f;

TileBox centred(float left, float right, float centre_y, float height) {
  return TileBox{left, centre_y - height * 0.5f, std::max(right - left, 0.0f), height};
}

}  // namespace

TileLayout list_tile_layout(const TileLayoutInput& in) {
  TileLayout out;
  const bool multi = in.extra_lines > 0;
  const float pad = multi ? 8.0f : 14.0f;
  float right = in.width - pad;
  const float line_y = multi ? kPad + kLine * 0.5f : in.height * 0.5f;
  if (in.chevron) {
    out.chevron = centred(right - 16.0f, right, line_y, 1.4f * in.detail_size);
    right -= 16.0f + 10.0f;
  }
  float start = pad;
  if (in.has_icon) {
    out.icon = centred(pad, pad + 20.0f, line_y, 20.0f);
    start = pad + 20.0f + in.leading_gap.value_or(10.0f);
  }
  const bool stacked_pair = in.stacked && in.has_subtitle && !multi;
  if (in.has_swatch) {
    // The title's centre in a stacked pair lies half the subtitle's height, 0.7 detail_size, above
    // the middle, so the swatch lines up with the title.
    const float y = stacked_pair ? line_y - 0.7f * in.detail_size : line_y;
    out.swatch = centred(start, start + 16.0f, y, 16.0f);
    start += 16.0f + in.leading_gap.value_or(12.0f);
  }
  // No room is left for text; the parts placed so far are still returned.
  if (start >= right) return out;

  if (multi) {
    out.title = centred(start, right, line_y, kLine);
    // Up to a height of 34 px the step is 0 and the extra lines fall on the title's line.
    const float step = std::max(0.0f, (in.height - kPad - kPad - kLine) / static_cast<float>(in.extra_lines));
    for (std::size_t k = 1; k <= in.extra_lines; ++k)
      out.extra_lines.push_back(centred(pad, right, line_y + static_cast<float>(k) * step, kLine));
    return out;
  }
  const float centre = in.height * 0.5f;
  if (stacked_pair) {
    const float th = 1.4f * in.title_size, sh = 1.4f * in.detail_size;
    const float top = centre - (th + sh) * 0.5f;
    if (in.has_title) out.title = TileBox{start, top, right - start, th};
    // Starts under the swatch, not under the title.
    const float sub_left = out.swatch ? out.swatch->left : start;
    out.subtitle = TileBox{sub_left, top + th, std::max(right - sub_left, 0.0f), sh};
    return out;
  }
  float title_right = right;
  if (in.has_subtitle) {
    const float free = right - start;
    // With only 6 px free the gap takes them all and the value gets 0, never a negative width.
    const float gap = std::min(10.0f, free);
    const float value = in.value_width_fraction ? (free - gap) * *in.value_width_fraction
                                                : std::min(0.4f * (free - gap), in.subtitle_measured_width);
    // Without a title the subtitle has the whole box.
    out.subtitle = in.has_title ? centred(right - value, right, centre, 2.0f * in.title_size)
                                : centred(start, right, centre, 2.0f * in.title_size);
    out.subtitle_end_aligned = true;
    title_right = right - value - gap;
  }
  if (in.has_title) out.title = centred(start, title_right, centre, 2.0f * in.title_size);
  return out;
}

}  // namespace qim::vantrel_widgets::vantrel_list_tile
