/*
 * Draws the strip of weekday names with its grid lines and emits it as a layer around a retained
 * list. emit_weekday_header hashes size, scale, first weekday, label sizes and colours into a key
 * and rebuilds the list only when that key changes. The list is built around the origin, so moving
 * the strip changes the layer's rect alone.
 */
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar/month/weekday_header.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/siphash.h"
#include "vantrel_widgets/painting/text_paint.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar/month/day_labels.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar/month/geometry.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar/month/retained_identity.h"

namespace qim::vantrel_widgets::vantrel_calendar {

namespace {

void write_f32(SipHasher& h, float v) {
  std::uint32_t bits;
  std::memcpy(&bits, &v, 4);
  h.write_u32_le(bits);
}

// Rounding lets sizes that differ by a sliver share a key: 100.1 becomes 400.4, rounds to 400 and
// gives 100.0. Values under 1 count as 1, while huge or non-finite ones pass unrounded.
float quarter_device_px(float v) {
  v = std::max(v, 1.0f);
  return std::isfinite(v) && v < 1'000'000.0f ? std::round(v * 4.0f) / 4.0f : v;
}

std::uint64_t header_key(const MonthColourSet& c, std::uint8_t first_weekday, const Rect& rect,
                         const LayoutContext& v) {
  SipHasher h;
  write_f32(h, std::max(v.width, 1.0f));
  write_f32(h, std::max(v.height, 1.0f));
  write_f32(h, quarter_device_px(rect.width * 0.5f * v.width));
  write_f32(h, quarter_device_px(rect.height * 0.5f * v.height));
  write_f32(h, v.scale);
  h.write_u8(first_weekday);
  const auto& l = c.day_label_sizing;
  for (float f : {l.font_min, l.font_max, l.line_min, l.line_max, l.text_scale}) write_f32(h, f);
  // Entry 5 is the one cell colour the header draws with, so a change to the others keeps the key.
  for (float f : c.cells[5]) write_f32(h, f);
  for (float f : c.header_background) write_f32(h, f);
  h.write_u32_le(c.header_text);
  return h.finish();
}

}  // namespace

DisplayList build_weekday_header(const MonthTexts& texts, const MonthColourSet& c, std::uint8_t first_weekday,
                                 const Rect& rect, const LayoutContext& v) {
  DisplayList list;
  ColumnEdges e = snap_column_edges(uniform_column_edges(rect.x, rect.width), rect.x, rect.width, v.width);
  // The first column's width sets the font for all seven names, so they share one size even if
  // snapping leaves the columns unequal.
  const auto [font, line] =
      month_day_label_sizes(e[1] - e[0], rect.height, 0.4f, 0.48f, v, c.day_label_sizing);
  const auto& bg = c.header_background;
  push_quad(list, rect, {bg[0], bg[1], bg[2], 1.0f});
  std::array<std::uint8_t, 6> style{};
  style[kAlignByte] = 2;
  const float inset_x = v.px_to_units_x(4), inset_y = v.px_to_units_y(2);
  for (int j = 0; j < 7; ++j) {
    const Rect cell{(e[j] + e[j + 1]) * 0.5f, rect.y, std::max(e[j + 1] - e[j] - 2 * inset_x, 0.0f),
                    std::max(rect.height - 2 * inset_y, 0.0f)};
    // The index wraps around the week: with first_weekday 1 the last column reads (1 + 6) % 7 = 0.
    paint_text_layout(list,
                      text_run(texts.short_weekday_names[(first_weekday + j) % 7], cell, text_px(font, v.scale),
                               text_px(line, v.scale), c.header_text, style),
                      std::nullopt);
  }
  const Rgb& line_colour = c.cells[5];
  push_hairline(list, rect.min_x(), rect.min_y(), rect.max_x(), rect.min_y(), line_colour, v);
  for (float x : e) push_hairline(list, x, rect.min_y(), x, rect.max_y(), line_colour, v);
  return list;
}

void emit_weekday_header(DisplayList& out, WeekdayHeaderCache& cache, const MonthTexts& texts,
                         const MonthColourSet& colours, std::uint8_t first_weekday, const Rect& rect,
                         const LayoutContext& v) {
  const Rect local{0, 0, rect.width, rect.height};
  const std::uint64_t key = header_key(colours, first_weekday, local, v);
  std::shared_ptr<const DisplayList> list;
  std::uint64_t identity;
  {
    std::lock_guard g(cache.mutex);
    // The list is tested as well as the key, because a computed hash could equal the initial key
    // of 0.
    if (!cache.list || cache.key != key) {
      cache.list = std::make_shared<const DisplayList>(build_weekday_header(texts, colours, first_weekday, local, v));
      cache.key = key;
      cache.identity = next_retained_identity();
    }
    // List and identity are copied under the lock so that they belong together. The shared pointer
    // keeps this list alive if another call replaces the cached one.
    list = cache.list;
    identity = cache.identity;
  }
  LayerPrimitive layer;
  layer.rect = rect;
  layer.retained = RetainedSource{std::move(list), identity};
  out.layers.push_back(std::move(layer));
}

}  // namespace qim::vantrel_widgets::vantrel_calendar
