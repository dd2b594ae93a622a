/*
 * Chooses one font size for a row's labels and draws each label, cut where needed, with a ring
 * before those still waiting. The size comes from all labels of the row first and is then passed
 * to every draw call. The ring's width is computed in one place, so that the space taken from the
 * title matches the ring drawn.
 */
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar/month/chip_labels.h"

#include <algorithm>
#include <string>

#include "vantrel_widgets/painting/painters.h"
#include "vantrel_widgets/painting/text_paint.h"
#include "vantrel_widgets/vantrelText/fitted_label.h"

namespace qim::vantrel_widgets::vantrel_calendar {

namespace {

constexpr float kLineFactor = 1.25f;
constexpr float kMarkShare = 0.5f;  // of the lane's height
constexpr float kMarkGapPx = 3.0f;

// Swaps red and blue and keeps alpha on top: 0xFF112233 becomes 0xFF332211.
std::uint32_t packed_from_argb(std::uint32_t argb) {
  const std::uint32_t a = argb >> 24, r = (argb >> 16) & 0xff, g = (argb >> 8) & 0xff, b = argb & 0xff;
  return r | g << 8 | b << 16 | a << 24;
}

constexpr LabelLayout kChipLayout{0, 2, kWeightRegular};

}  // namespace

// The font minimum wins over the lane: a lane of 12.5 px allows 10 px text, but a minimum of 11
// would still give 11.
float readable_chip_font(const DayLabelSizing& l, float lane_height_px) {
  constexpr float kReadablePx = 12.0f;
  return std::max(l.font_min, std::min({kReadablePx, l.font_max, lane_height_px / kLineFactor}));
}

float waiting_mark_px(float lane_height_px) { return lane_height_px * kMarkShare + kMarkGapPx; }

LabelSize row_chip_label_size(std::span<const ChipLabelRoom> labels, float lane_height_px, const DayLabelSizing& l) {
  const float floor = readable_chip_font(l, lane_height_px);
  // An empty label in practically endless room gives the size the lane height alone allows, which
  // is also the answer for a row without labels. The loop can then only lower it.
  LabelSize size = fit_label_size(1e6f, lane_height_px, "", l.font_max, floor, l.font_max, l.line_min, l.line_max);
  for (const ChipLabelRoom& label : labels) {
    const LabelSize own = fit_label_size(std::max(label.width_px, 0.0f), lane_height_px, label.text, l.font_max, floor,
                                         l.font_max, l.line_min, l.line_max);
    if (own.font_size < size.font_size) size = own;
  }
  return size;
}

void draw_chip_label(DisplayList& list, const Rect& rect, const EventSegment& seg, float room_px, LabelSize size,
                     float lane_height_px, const LayoutContext& v) {
  Rect text_rect = rect;
  if (seg.waiting) {
    // A ring, as a clock face without hands: the change waits to be sent.
    const float d = lane_height_px * kMarkShare;
    const float w = v.px_to_units_x(d), h = v.px_to_units_y(d);
    // A chip no wider than the ring and its gap gets neither ring nor title.
    if (v.px_to_units_x(waiting_mark_px(lane_height_px)) >= rect.width) return;
    const Rect ring{rect.min_x() + w * 0.5f, rect.y, w, h};
    const Rgba colour = rgba_of(packed_from_argb(seg.text_colour));
    paint_rounded_rect(list, ring, v, {d * 0.5f, d * 0.5f, d * 0.5f, d * 0.5f}, {0, 0, 0, 0}, colour,
                       std::max(d * 0.16f, 1.0f), {1, 1, 1, 1});
    const float shift = v.px_to_units_x(waiting_mark_px(lane_height_px));
    // Rects are given by their centre, so moving it by half the shift while narrowing by the whole
    // shift leaves the right edge in place.
    text_rect = Rect{rect.x + shift * 0.5f, rect.y, rect.width - shift, rect.height};
    room_px -= waiting_mark_px(lane_height_px);
  }
  const float font = text_px(size.font_size, v.scale);
  const float line = std::max(text_px(size.line_height, v.scale), font);
  // The room is in logical px and is scaled here to the device pixels that the font and line sizes
  // already use.
  std::string shown = cut_label_line(seg.label, std::max(room_px, 0.0f) * v.scale, font, line,
                                     label_style_bytes(kChipLayout), kChipCutMark);
  // The accessible text is set only where the drawn text differs from the full label, be it cut or
  // worded shorter.
  std::string accessible = shown == seg.full_label ? std::string() : seg.full_label;
  draw_text_in_rect(list, text_rect, std::move(shown), size.font_size, size.line_height,
                    packed_from_argb(seg.text_colour), kChipLayout, v, std::move(accessible));
}

}  // namespace qim::vantrel_widgets::vantrel_calendar
