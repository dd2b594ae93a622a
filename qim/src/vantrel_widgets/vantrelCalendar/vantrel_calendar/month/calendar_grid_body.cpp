/*
 * Paints the month grid as a stack of week rows, each made of two retained display lists: the cell
 * fills, and the content with day labels, grid lines and event lanes. Every paint places the rows
 * around the scroll offset, hashes what each list is drawn from, and rebuilds just those whose key
 * changed since the last paint. Because the two lists have separate keys, a tint fade or a new
 * selection redraws fills without laying out text again. The cache in the input carries the lists
 * from one paint to the next, so the same cache has to be passed each time for anything to be
 * reused.
 */
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar/month/calendar_grid_body.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <unordered_map>

#include "base/siphash.h"
#include "vantrel_image/srgb.h"
#include "calendar_localization/count_template.h"
#include "vantrel_widgets/painting/painters.h"
#include "vantrel_widgets/painting/text_paint.h"
#include "vantrel_widgets/vantrelCalendar/calendar_labels/calendar_labels.h"
#include "vantrel_widgets/vantrelCalendar/eventbox/eventbox.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar/month/chip_labels.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar/month/day_labels.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar/month/geometry.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar/month/lane_metrics.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar/month/lane_overflow.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar/month/retained_identity.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar/month/row_chips.h"
#include "calendar_time/local_dates.h"

namespace qim::vantrel_widgets::vantrel_calendar {

namespace {

namespace ct = calendar_time;
using std::chrono::days;


// Hashes the bit pattern, so two keys agree only for identical floats; even 0.0 and -0.0 count as
// different.
void write_f32(SipHasher& h, float v) {
  std::uint32_t bits;
  std::memcpy(&bits, &v, 4);
  h.write_u32_le(bits);
}

// Depends on the week's first day alone, so a row is found again in the cache wherever scrolling
// has moved it. The offset of 2^31 makes day numbers from -2^31 upwards non-negative.
std::int64_t week_id_of(Day week) { return ct::day_number(ct::Date{week}) + (std::int64_t{1} << 31); }

/// A week row built this paint.
struct Placement : RowPlacement {
  std::uint64_t key = 0;
};

std::array<std::uint8_t, 6> aligned(std::uint8_t align) {
  std::array<std::uint8_t, 6> s{};
  s[kAlignByte] = align;
  return s;
}

// Key of a row's content list. The row's vertical position is left out, so a vertical scroll can
// move the finished list instead of rebuilding it. Today, the selection and the fade are left out
// as well, since they affect the fills and not this list. Something new that is drawn into the
// content and can change between paints has to be hashed here too, or old rows stay on screen.
std::uint64_t row_key(const Placement& p, const MonthColourSet& c, std::uint64_t signature, const LayoutContext& v) {
  SipHasher h;
  h.write_u32_le(static_cast<std::uint32_t>(ct::day_number(ct::Date{p.week})));
  for (std::uint32_t colour : {c.day_number_text, c.month_name_text}) {
    h.write_u64_le(4);
    h.write_u32_le(colour);
  }
  for (float f : c.cells[4]) write_f32(h, f);
  const auto& l = c.day_label_sizing;
  for (float f : {l.font_min, l.font_max, l.line_min, l.line_max, l.text_scale}) write_f32(h, f);
  h.write_u64_le(signature);
  // The window is 2 units across, so half the width times the window's pixels gives pixels: 1.0
  // unit in a 1200 pixel window is 600. Rounding lets float noise below a pixel keep the row.
  write_f32(h, std::round(p.row.width * 0.5f * v.width));
  write_f32(h, std::round(p.row.height * 0.5f * v.height));
  write_f32(h, v.width);
  write_f32(h, v.height);
  write_f32(h, v.scale);
  for (float e : p.shown) write_f32(h, e);
  for (float e : p.settled) write_f32(h, e);
  write_f32(h, std::round(p.band_height * 0.5f * v.height));
  return h.finish();
}

// Draws in coordinates centred on the row with y pointing up, so `top` is the upper edge and -top
// the lower one.
void draw_day_labels(DisplayList& list, const Placement& p, const MonthGridInput& in, const LayoutContext& v) {
  const MonthColourSet& c = *in.colours;
  const float top = p.row.height * 0.5f;
  for (int d = 0; d < 7; ++d) {
    const Day date = p.week + days{d};
    const std::chrono::year_month_day ymd{date};
    const float l = p.shown[d] - p.row.x, r = p.shown[d + 1] - p.row.x;
    // The size comes from the settled column width while the position follows the shown edges, so
    // the text keeps its size while columns are moving.
    const auto [font, line] = month_day_label_sizes(p.settled[d + 1] - p.settled[d], p.band_height, 0.18f, 0.24f, v,
                                                    c.day_label_sizing);
    const std::string number = std::to_string(unsigned(ymd.day()));
    const Rect cell{(l + r) * 0.5f, 0, r - l, p.row.height};
    const Rect number_box = place_day_label(cell, v, number, font, in.celebration_mark_size).day_number;
    if (unsigned(ymd.day()) == 1) {
      const float from = l + v.px_to_units_x(6);
      // In a narrow column the number may leave no room; the maximum then gives the month name a
      // box of zero width instead of a negative one.
      const float to = std::max(number_box.min_x() - v.px_to_units_x(3), from);
      // The box starts 6 px below the row's top and ends 14 px above its bottom, so a 100 px row
      // leaves 80 px.
      const float box_top = top - v.px_to_units_y(6), bottom = -top + v.px_to_units_y(14);
      const Rect box{(from + to) * 0.5f, (box_top + bottom) * 0.5f, to - from, std::max(box_top - bottom, 0.0f)};
      paint_text_layout(list,
                        text_run(in.texts->short_month_names[unsigned(ymd.month()) - 1], box, text_px(font, v.scale),
                                 text_px(line, v.scale), c.month_name_text, aligned(0)),
                        std::nullopt);
    }
    paint_text_layout(list,
                      text_run(number, number_box, text_px(font, v.scale), text_px(line, v.scale), c.day_number_text,
                               aligned(1)),
                      std::nullopt);
  }
}

// Each row draws both its top and bottom line and all eight column edges, so its list is complete
// without its neighbours.
void draw_grid_lines(DisplayList& list, const Placement& p, const Rgb& colour, const LayoutContext& v) {
  const float hw = p.row.width * 0.5f, hh = p.row.height * 0.5f;
  push_hairline(list, -hw, hh, hw, hh, colour, v);
  push_hairline(list, -hw, -hh, hw, -hh, colour, v);
  for (float e : p.shown) push_hairline(list, e - p.row.x, -hh, e - p.row.x, hh, colour, v);
}

// "+N more" in each day's column, in the slot of the first lane not drawn.
struct OverflowCount {
  Rect box;
  std::string text;
};

std::vector<OverflowCount> overflow_counts(const RowPlacement& p, const LaneMetrics& m, const LaneOverflow& overflow,
                                           const MonthGridInput& in, const LayoutContext& v) {
  std::vector<OverflowCount> out;
  // The drawn lanes are numbered from 0, so their count is also the index of the first free slot.
  const float top = m.lane_top(overflow.drawn);
  const float inset = v.px_to_units_x(4);
  for (std::size_t d = 0; d < 7; ++d) {
    if (overflow.hidden[d] == 0) continue;
    const float left = p.shown[d] - p.row.x + inset, right = p.shown[d + 1] - p.row.x - inset;
    // The 4 px insets can use up a column of 8 px or less, which then gets no count. A 100 px
    // column leaves a 92 px box.
    if (!(right > left)) continue;
    const auto hidden = static_cast<std::int64_t>(overflow.hidden[d]);
    // The number is used twice: it selects the wording for that count and is then filled into it.
    out.push_back({Rect{(left + right) * 0.5f, top - m.lane_height * 0.5f, right - left, m.lane_height},
                   calendar_localization::fill_count_template(in.texts->more_events_for(hidden), hidden)});
  }
  return out;
}

// Works in two passes, because the common label size depends on every text in the row: first all
// rooms are collected, then boxes and labels are drawn.
void draw_lanes(DisplayList& row_list, const Placement& p, const EventLaneLayout& layout, const MonthGridInput& in,
                const LayoutContext& v) {
  const RowChips placed = row_chips(p, layout, v);
  const LaneMetrics& m = placed.metrics;
  const std::vector<PlacedChip>& chips = placed.chips;
  const std::vector<OverflowCount> counts =
      placed.counts_shown ? overflow_counts(p, m, placed.overflow, in, v) : std::vector<OverflowCount>{};
  // One size for every label of the row, counts included, so that no cell
  // mixes two; a title too long at that size is cut rather than shrunk alone.
  std::vector<ChipLabelRoom> rooms;
  for (const PlacedChip& c : chips) {
    // A waiting event also shows a mark in its box, so the mark's width is taken off the room its
    // title is measured against.
    rooms.push_back({c.seg->label, c.text_px - (c.seg->waiting ? waiting_mark_px(m.lane_height_px) : 0.0f)});
  }
  for (const OverflowCount& c : counts) rooms.push_back({c.text, v.units_to_px_x(c.box.width)});
  const LabelSize size = row_chip_label_size(rooms, m.lane_height_px, in.colours->day_label_sizing);

  DisplayList lanes;
  for (const PlacedChip& c : chips) {
    const EventSegment& seg = *c.seg;
    const Rect inner = rasterise_event_box(lanes, c.box, seg.continues_before, seg.continues_after, m.lane_height_px,
                                           v, {seg.colour.r, seg.colour.g, seg.colour.b});
    const float label_width = inner.width - v.px_to_units_x(kChipLabelInsetPx);
    // The box is already drawn at this point; a chip too narrow for text keeps its box and loses
    // only the label.
    if (!(label_width > 0)) continue;
    // One line high: a title too long for the box is cut at its end
    // instead of wrapping a second line into view.
    const Rect label{inner.x, inner.y, label_width, std::min(inner.height, v.px_to_units_y(size.line_height))};
    draw_chip_label(lanes, label, seg, c.text_px, size, m.lane_height_px, v);
  }
  for (const OverflowCount& c : counts) {
    draw_text_in_rect(lanes, c.box, c.text, size.font_size, size.line_height, in.colours->spare_packed[0],
                      LabelLayout{0, 2, kWeightMedium}, v);
  }
  // A row without chips or counts adds no nested list at all.
  if (display_list_has_content(lanes)) push_nested(row_list, std::move(lanes), Rect{0, 0, p.row.width, p.row.height}, {}, true);
}

// Builds the content back to front, so that event boxes cover the grid lines. Without a calendar
// or week layouts the row still gets its numbers and lines. The list is const once built, which
// lets the cache and the emitted layers share it.
std::shared_ptr<const DisplayList> build_row(MonthViewState& w, const Placement& p, const MonthGridInput& in,
                                             const LayoutContext& v) {
  DisplayList list;
  draw_day_labels(list, p, in, v);
  draw_grid_lines(list, p, in.colours->cells[4], v);
  if (w.calendar && in.week_layouts) {
    const auto layout = week_layout(*in.week_layouts, *w.calendar, p.week, true);
    draw_lanes(list, p, *layout, in, v);
  }
  return std::make_shared<const DisplayList>(std::move(list));
}

Rgb mix(const Rgb& base, const Rgb& fill, float f) {
  // Both ends are returned untouched, so a finished fade yields exactly the cell's colour and a
  // stable fills key, free of interpolation rounding.
  if (f <= 0) return base;
  if (f >= 1) return fill;
  return {base[0] + (fill[0] - base[0]) * f, base[1] + (fill[1] - base[1]) * f, base[2] + (fill[2] - base[2]) * f};
}

// Cell colours are linear, while the steps are counted in the encoded 8-bit levels a screen shows.
int screen_level(float linear) { return vantrel_image::unit_to_byte(vantrel_image::srgb_encode(linear) * 255.0f); }

/// How many steps the month tint fades in: the most 8-bit screen levels any
/// channel of a day cell moves between its plain and tinted fill (five in the
/// light theme). The fade's progress goes in that many equal steps, every
/// cell on the same frames, so each step moves a channel by about a level, as
/// the screen can show it, and a frame between two steps shows what the frame
/// before showed: it keeps every row's fills and their key and presents
/// nothing for them, whatever the frame rate.
int tint_steps(const CellColours& cells) {
  // Starting at 1 keeps the later division by the step count valid when tinted and plain fills are
  // equal.
  int steps = 1;
  for (int tinted : {0, 2})
    for (int c = 0; c < 3; ++c) steps = std::max(steps, std::abs(screen_level(cells[tinted][c]) - screen_level(cells[1][c])));
  return steps;
}

/// One day cell's fill; `ring` when the day is both today and selected.
struct CellFill {
  Rgb colour{};
  bool ring = false;
};
using RowFills = std::array<CellFill, 7>;

// Today's colour wins over the selected day's, which wins over the month tint. The tint weights
// are dereferenced unchecked, so the pointer has to be set before painting.
RowFills row_fills(const MonthViewState& w, const Placement& p, const MonthGridInput& in, Day today) {
  const CellColours& cells = in.colours->cells;
  const auto& weights = *w.month_fill.weights;
  const float steps = float(tint_steps(cells));
  // With 5 steps, a progress of 0.33 gives round(1.65) = 2 steps, so 0.4.
  const float progress = std::round(in.fade_progress * steps) / steps;
  RowFills out;
  for (int d = 0; d < 7; ++d) {
    const Day date = p.week + days{d};
    Rgb& colour = out[d].colour;
    if (date == today) {
      colour = cells[3];
    } else if (date == w.selected_date) {
      colour = in.colours->selected_day;
    } else {
      const Day month = first_of_month(date);
      // A month missing from the weights starts the fade untinted.
      float weight = 0;
      for (const auto& [m, wt] : weights)
        if (m == month) weight = wt;
      const float target = w.month_fill.month == month ? 1.0f : 0.0f;
      // Moves from the weight at the fade's start to the target. At progress 0.4, a month fading
      // in from 0 reaches 0.4 and one fading out from 1 falls to 0.6.
      const float f = weight + (target - weight) * progress;
      colour = mix(cells[1], weekday_from_monday(date) >= 5 ? cells[2] : cells[0], f);
    }
    // Such a day has today's fill, so the ring is the only sign that it is selected too.
    out[d].ring = date == today && date == w.selected_date;
  }
  return out;
}

// Hashes the final colours instead of the fade's progress, so frames within one tint step get the
// same key. Edges are taken relative to the row's centre, so moving the whole row does not change
// it.
std::uint64_t fills_key(const Placement& p, const RowFills& fills, const Rgb& ring, const LayoutContext& v) {
  SipHasher h;
  for (const CellFill& f : fills) {
    for (float c : f.colour) write_f32(h, c);
    h.write_u32_le(f.ring ? 1 : 0);
  }
  for (float c : ring) write_f32(h, c);
  for (float e : p.shown) write_f32(h, e - p.row.x);
  for (float f : {p.row.width, p.row.height, v.width, v.height, v.scale}) write_f32(h, f);
  return h.finish();
}

/// The row's cells, relative to the row's centre.
std::shared_ptr<const DisplayList> build_fills(const Placement& p, const RowFills& fills, const Rgb& selected,
                                               const LayoutContext& v) {
  DisplayList out;
  for (int d = 0; d < 7; ++d) {
    const Rect cell{(p.shown[d] + p.shown[d + 1]) * 0.5f - p.row.x, 0, p.shown[d + 1] - p.shown[d], p.row.height};
    const Rgb& colour = fills[d].colour;
    // Each cell from the column edges themselves, so that neighbours share
    // theirs exactly: the row's fills then paint every pixel of the row,
    // and a frame redrawing it need not draw what lies under it.
    push_quad_edges(out, p.shown[d] - p.row.x, cell.min_y(), p.shown[d + 1] - p.row.x, cell.max_y(),
                    {colour[0], colour[1], colour[2], 1.0f});
    if (fills[d].ring) {
      // One physical pixel in window units; it is the least thickness of the ring, so the ring
      // cannot vanish at small scales.
      const float px_x = 2.0f / std::max(v.width, 1.0f), px_y = 2.0f / std::max(v.height, 1.0f);
      const float half_px = std::min(v.units_to_px_x(cell.width), v.units_to_px_y(cell.height)) * 0.5f;
      // Half the cell's shorter side is the limit, so opposite bars do not overlap: a cell 6 px
      // high gets a ring of 3 px instead of 4.
      const float ring_px = std::min(4.0f, half_px);
      const float rx = std::max(v.px_to_units_x(ring_px), px_x), ry = std::max(v.px_to_units_y(ring_px), px_y);
      const std::array<float, 4> c{selected[0], selected[1], selected[2], 1.0f};
      // The four bars lie inside the cell and overlap at its corners, which does not show because
      // the colour is opaque.
      push_quad(out, {cell.x, cell.max_y() - ry * 0.5f, cell.width, ry}, c);
      push_quad(out, {cell.x, cell.min_y() + ry * 0.5f, cell.width, ry}, c);
      push_quad(out, {cell.min_x() + rx * 0.5f, cell.y, rx, cell.height}, c);
      push_quad(out, {cell.max_x() - rx * 0.5f, cell.y, rx, cell.height}, c);
    }
  }
  return std::make_shared<const DisplayList>(std::move(out));
}

// The mark's square sits left of the day number, as the day labels place it.
void draw_celebration_mark(DisplayList& out, const MonthViewState& w, const std::vector<Placement>& rows,
                           const MonthGridInput& in, const Rect& grid, const LayoutContext& v) {
  // The mark is drawn afresh from the current time on each paint and belongs to no retained list,
  // so its animation leaves the row keys alone.
  if (!w.celebration.date || !w.celebration.animation) return;
  for (const Placement& p : rows) {
    const auto d = (*w.celebration.date - p.week).count();
    // Only the row whose seven days include the date goes on; a date outside the placed rows draws
    // nothing.
    if (d < 0 || d > 6) continue;
    // These arguments have to match those in draw_day_labels. With a different font size the
    // number box would be placed differently and the mark would no longer line up with it.
    const auto [font, line] = month_day_label_sizes(p.settled[d + 1] - p.settled[d], p.band_height, 0.18f, 0.24f, v,
                                                    in.colours->day_label_sizing);
    (void)line;
    // Unlike the day labels, this cell is relative to the grid's centre, because the mark's layer
    // spans the whole grid.
    const Rect cell{(p.shown[d] + p.shown[d + 1]) * 0.5f - grid.x, p.row.y - grid.y, p.shown[d + 1] - p.shown[d],
                    p.row.height};
    const std::string number = std::to_string(unsigned(std::chrono::year_month_day{*w.celebration.date}.day()));
    paint_celebration_mark(out, w.celebration, place_day_label(cell, v, number, font, in.celebration_mark_size).mark,
                           w.now(), v);
  }
}

}  // namespace

// Without a calendar the day is the clock's UTC date.
Day grid_today(const MonthViewState& w) {
  if (w.calendar) return Day{w.calendar->today()};
  return std::chrono::floor<days>(w.clock->utc_now());
}

DisplayList paint_month_grid_body(MonthViewState& w, const MonthGridInput& in, const Rect& grid,
                                  const LayoutContext& v) {
  DisplayList out;
  const Day today = grid_today(w);
  const float r = base_row_height(grid.height, v.height, v.scale);
  // Index of the week row nearest the scroll offset: an offset of -0.6 with rows 0.25 high gives
  // 2.4, so row 2. A margin of 3 then places the seven rows -1 to 5. The lower bound avoids
  // dividing by a zero height.
  const std::int64_t c = saturating_round(-current_scroll_offset(w) / std::max(r, 0.01f));

  std::vector<Placement> rows;
  for (std::int64_t i = c - in.row_margin; i <= c + in.row_margin; ++i) {
    Placement p;
    static_cast<RowPlacement&>(p) = row_placement(w, i, grid, v);
    const std::uint64_t signature = w.calendar ? week_signature(*w.calendar, p.week, p.week + days{6}) : 0;
    p.key = row_key(p, *in.colours, signature, v);
    rows.push_back(p);
  }

  RetainedWeekCache& cache = *in.retained;
  std::unordered_map<std::int64_t, RetainedWeek> previous;
  // The entries are moved out, so cache.weeks holds emptied ones until it is replaced at the end
  // of the paint.
  for (auto& e : cache.weeks) previous.emplace(e.week_id, std::move(e));
  std::vector<RetainedWeek> next;
  auto bump = [](std::uint64_t& n) {
    // The counters stop at their maximum instead of wrapping to zero.
    if (n != std::numeric_limits<std::uint64_t>::max()) ++n;
  };
  for (const Placement& p : rows) {
    const std::int64_t id = week_id_of(p.week);
    auto it = previous.find(id);
    RetainedWeek entry;
    if (it != previous.end() && it->second.key == p.key) {
      entry = std::move(it->second);
      bump(cache.rows_reused);
    } else {
      if (it != previous.end()) {
        bump(cache.rows_discarded);
        // The content is out of date, but the fills may still be valid, so they move over with
        // their identity and are judged by their own key below.
        entry.fills = std::move(it->second.fills);
        entry.fills_identity = it->second.fills_identity;
        entry.fills_key = it->second.fills_key;
      }
      entry.list = build_row(w, p, in, v);
      // A rebuilt list gets a new identity while a reused one keeps its old one, and the layer
      // carries it along with the list.
      entry.identity = next_retained_identity();
      entry.week_id = id;
      entry.key = p.key;
      bump(cache.rows_built);
    }
    // Erasing each week that was handled leaves just the weeks that scrolled out of range, and
    // stops a rebuilt row from being counted as discarded twice.
    if (it != previous.end()) previous.erase(it);
    const RowFills fills = row_fills(w, p, in, today);
    const std::uint64_t key = fills_key(p, fills, in.colours->selected_day, v);
    if (!entry.fills || entry.fills_key != key) {
      entry.fills = build_fills(p, fills, in.colours->selected_day, v);
      entry.fills_identity = next_retained_identity();
      entry.fills_key = key;
    }
    // The position is refreshed even for reused rows; this is what moves a retained list as the
    // grid scrolls.
    entry.cx = p.row.x - grid.x;
    entry.cy = p.row.y - grid.y;
    next.push_back(std::move(entry));
  }
  for (std::size_t i = 0; i < previous.size(); ++i) bump(cache.rows_discarded);
  // Every row's fills first, then the celebration mark, then every row's
  // content: the order in which one list drew them all before.
  auto place = [&](const RetainedWeek& e, const Placement& p, const std::shared_ptr<const DisplayList>& list,
                   std::uint64_t identity) {
    LayerPrimitive layer;
    layer.rect = Rect{e.cx, e.cy, p.row.width, p.row.height};
    layer.retained = RetainedSource{list, identity};
    out.layers.push_back(std::move(layer));
  };
  // `next` was filled in the order of `rows`, so one index fits both.
  for (std::size_t i = 0; i < rows.size(); ++i) place(next[i], rows[i], next[i].fills, next[i].fills_identity);
  DisplayList mark;
  draw_celebration_mark(mark, w, rows, in, grid, v);
  if (!mark.draws_nothing()) {
    LayerPrimitive layer;
    layer.rect = Rect{0, 0, grid.width, grid.height};
    layer.list = std::move(mark);
    out.layers.push_back(std::move(layer));
  }
  for (std::size_t i = 0; i < rows.size(); ++i) place(next[i], rows[i], next[i].list, next[i].identity);
  // Moved only after the last layer has read `next`. Weeks not placed in this paint leave the
  // cache here.
  cache.weeks = std::move(next);
  return out;
}

}  // namespace qim::vantrel_widgets::vantrel_calendar
