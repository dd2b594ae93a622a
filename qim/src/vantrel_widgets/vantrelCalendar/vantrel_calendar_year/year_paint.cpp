// One frame of the year view. Per prepared year: the fills (cells, swatches,
// today, selection) painted afresh, and the text and grid lines taken from a
// retained list while the year's content key is unchanged. Everything lies in
// one layer that a scroll within the base year moves without repainting.

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <unordered_map>

#include "base/siphash.h"
#include "vantrel_theme/theme.h"
#include "vantrel_widgets/painting/painters.h"
#include "vantrel_widgets/painting/text_paint.h"
#include "vantrel_widgets/vantrelCalendar/calendar_labels/calendar_labels.h"
#include "vantrel_widgets/vantrelCalendar/text_contrast/text_contrast.h"
#include "vantrel_widgets/vantrelCalendar/time_grid_state/grid_style.h"
#include "vantrel_widgets/vantrelCalendar/time_grid_state/time_grid_clock.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar/calendar_day.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar/month/retained_identity.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar_year/vantrel_calendar_year.h"

namespace qim::vantrel_widgets::vantrel_calendar_year {

namespace {

/// Counters of reuse stop at their largest value instead of wrapping.
std::uint64_t count_up(std::uint64_t v) { return v == std::numeric_limits<std::uint64_t>::max() ? v : v + 1; }

using namespace std::chrono;
using vantrel_calendar::MonthColourSet;
using vantrel_calendar::Rgb;
namespace gs = vantrel_calendar::grid_style;

// What render gathers for one year before it takes the list lock: colours feed the fills,
// overrides and key decide the text list.
struct PreparedYear {
  int year = 0;
  Rect block;
  YearDayColours colours;
  // Holds just the days whose number differs from the style's colour; a day not found here uses
  // that colour.
  std::map<sys_days, std::uint32_t> overrides;
  std::uint64_t key = 0;
};

// Months count from 0 here and from 1 in chrono, hence the + 1; m must be 0 to 11.
Date first_of(int year, int m) { return std::chrono::year{year} / month{static_cast<unsigned>(m + 1)} / day{1}; }

// Asking chrono for the last day takes care of leap years: year 2024 with m = 1 gives 29.
unsigned month_length(int year, int m) {
  return static_cast<unsigned>((std::chrono::year{year} / month{static_cast<unsigned>(m + 1)} / last).day());
}

bool is_weekend(sys_days d) { return vantrel_calendar::weekday_from_monday(d) >= 5; }

// Linear blend, a at t = 0 and b at t = 1. t is not clamped here, so a caller with outside values
// has to do it, as composite does.
Rgb mix(const Rgb& a, const Rgb& b, float t) {
  return {a[0] * (1 - t) + b[0] * t, a[1] * (1 - t) + b[1] * t, a[2] * (1 - t) + b[2] * t};
}

/// `base` with each swatch laid over it in order.
Rgb composite(Rgb base, const std::vector<DaySwatch>& swatches) {
  // Order matters: over a base of 0, a swatch of 1 and then one of 0, both at alpha 0.5, give
  // 0.25; the other way round they give 0.5.
  for (const DaySwatch& s : swatches) base = mix(base, {s.r, s.g, s.b}, std::clamp(s.alpha, 0.0f, 1.0f));
  return base;
}

/// Day numbers on busy days whose background calls for the other text colour.
std::map<sys_days, std::uint32_t> day_number_overrides(const YearDayColours& colours, const MonthColourSet& style,
                                                       const Date& today, const Date& selected) {
  // Rebuilds the background that paint_fills will show behind each number, so the two must change
  // together: the same base fill, the same swatch order, today before selection.
  std::map<sys_days, std::uint32_t> out;
  for (const auto& [date, swatches] : colours) {
    if (swatches.empty()) continue;
    const sys_days d{date};
    Rgb bg = composite(is_weekend(d) ? gs::weekend_fill(style) : gs::weekday_fill(style), swatches);
    if (date == today) {
      // Today's fill is opaque and hides the swatches, so the blend so far is dropped. A selected
      // today gets a ring instead of a tint, so the selection doesn't count here.
      bg = gs::today_fill(style);
    } else if (date == selected) {
      // The same 0.45 as the alpha of the selection fill in paint_fills.
      bg = mix(bg, gs::selection_colour(style), 0.45f);
    }
    for (float& c : bg) c = std::clamp(c, 0.0f, 1.0f);
    const std::uint32_t colour = vantrel_calendar::contrast_text_colour(bg);
    // Keeping just the differences also keeps the content key steady: a swatch change that leaves
    // the number's colour alone doesn't rebuild the year's text.
    if (colour != gs::day_number_argb(style)) out.emplace(d, colour);
  }
  return out;
}

// Hashes values that the years share and that build_year_list draws with. Fill colours are left
// out because paint_fills runs afresh each frame. The block's position is left out too, since the
// list is relative to the block's centre and stays valid while scrolling.
std::uint64_t common_key(const LayoutContext& v, const MonthColourSet& style, float width, float year_height,
                         const vantrel_calendar::DayLabelSizing& m) {
  SipHasher h;
  // Floats go in by bit pattern, so the smallest difference gives another key.
  for (float f : {v.width, v.height, v.scale}) h.write_u32_le(std::bit_cast<std::uint32_t>(f));
  for (std::uint32_t c : {gs::year_number_argb(style), gs::title_argb(style), gs::day_number_argb(style),
                          gs::secondary_text_argb(style)}) {
    h.write_u32_le(c);
  }
  for (float f : {width, year_height}) h.write_u32_le(std::bit_cast<std::uint32_t>(f));
  for (float f : gs::grid_line_colour(style)) h.write_u32_le(std::bit_cast<std::uint32_t>(f));
  for (float f : {m.font_min, m.font_max, m.line_min, m.line_max, m.text_scale}) {
    h.write_u32_le(std::bit_cast<std::uint32_t>(f));
  }
  return h.finish();
}

// The year itself is not hashed: two years without overrides share a key, and render tells them
// apart by looking up the year first. The map iterates in date order, so equal overrides hash
// alike.
std::uint64_t content_key(std::uint64_t common, const std::map<sys_days, std::uint32_t>& overrides) {
  SipHasher h;
  h.write_u64_le(common);
  h.write_u64_le(overrides.size());
  for (const auto& [d, c] : overrides) {
    // Days before 1970 have negative counts; the cast wraps them to distinct unsigned values.
    h.write_u64_le(static_cast<std::uint64_t>(d.time_since_epoch().count()));
    h.write_u32_le(c);
  }
  return h.finish();
}

/// Vertical and horizontal hairline runs of a month: its outline and every day cell's edges, merged.
void push_grid_lines(DisplayList& list, const MonthGrid& g, unsigned first_weekday, unsigned days_in_month,
                     const BlockPixels& px, const Rgb& colour) {
  // Neighbouring cells share edges, and the set keeps each shared segment once. Its order, by
  // coordinate and then by start, is what merge below depends on.
  std::set<std::array<int, 3>> vertical, horizontal;  // (x, from, to) and (y, from, to)
  vertical.insert({g.month.left, g.month.top, g.month.bottom});
  vertical.insert({g.month.right, g.month.top, g.month.bottom});
  horizontal.insert({g.month.top, g.month.left, g.month.right});
  horizontal.insert({g.month.bottom, g.month.left, g.month.right});
  for (unsigned d = 1; d <= days_in_month; ++d) {
    const PixelBox c = day_cell(g, first_weekday, d);
    vertical.insert({c.left, c.top, c.bottom});
    vertical.insert({c.right, c.top, c.bottom});
    horizontal.insert({c.top, c.left, c.right});
    horizontal.insert({c.bottom, c.left, c.right});
  }
  auto merge = [](const std::set<std::array<int, 3>>& segments) {
    std::vector<std::array<int, 3>> runs;
    for (const auto& s : segments) {
      // Joins a segment that starts inside or at the end of the run before it on the same line:
      // (10, 0, 20) and (10, 20, 40) become (10, 0, 40). A real gap starts a new run.
      if (!runs.empty() && runs.back()[0] == s[0] && s[1] <= runs.back()[2]) {
        // The maximum is needed because a cell edge can lie wholly inside the run, as along the
        // month's outline.
        runs.back()[2] = std::max(runs.back()[2], s[2]);
      } else {
        runs.push_back(s);
      }
    }
    return runs;
  };
  const auto vruns = merge(vertical), hruns = merge(horizontal);
  const std::array<float, 4> c{colour[0], colour[1], colour[2], 1.0f};
  // A device pixel is 2 / viewport_width window units, so these are half a pixel.
  const float hair_x = 1.0f / px.viewport_width, hair_y = 1.0f / px.viewport_height;
  for (const auto& r : vruns) {
    const float x = px.x(static_cast<float>(r[0]));
    // y grows upward in window units, so the upper pixel r[1] has the larger y and the height
    // comes out positive.
    push_quad(list, Rect{x, (px.y(r[1]) + px.y(r[2])) * 0.5f, hair_x, px.y(r[1]) - px.y(r[2])}, c);
  }
  for (const auto& r : hruns) {
    // A horizontal run is split where vertical runs meet it: a run from 0 to 30 with verticals at
    // 10 and 20 has the cuts 0, 10, 20, 30 and becomes three quads.
    std::vector<int> cuts{r[1]};
    for (const auto& v : vruns) {
      if (v[0] > r[1] && v[0] < r[2] && r[0] >= v[1] && r[0] <= v[2]) cuts.push_back(v[0]);
    }
    cuts.push_back(r[2]);
    std::sort(cuts.begin(), cuts.end());
    // Sorted cuts without duplicates give pieces of positive width.
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    const float y = px.y(static_cast<float>(r[0]));
    for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
      const float l = px.x(static_cast<float>(cuts[i])), rr = px.x(static_cast<float>(cuts[i + 1]));
      push_quad(list, Rect{(l + rr) * 0.5f, y, rr - l, hair_y}, c);
    }
  }
}

/// The short weekday names over the grid's columns, Monday first; their
/// first letters when the widest name does not fit a column.
void push_weekday_names(DisplayList& list, const MonthGrid& g, const BlockPixels& px,
                        const calendar_localization::CalendarTextSet& texts, float size, float line,
                        std::uint32_t colour) {
  // A very short month leaves no weekday row: with month_height 8 and text_size 20, both tops are
  // 7 pixels below the month's top.
  if (g.grid_top <= g.weekday_top) return;
  float widest = 0.0f;
  for (std::string_view name : texts.short_weekday_names) {
    widest = std::max(widest, vantrel_calendar::text_advance_width(name, size));
  }
  // Decided once for the whole row, so full names and initials never mix. The first column stands
  // for the others, which differ from it by at most a pixel; the 2 pixels are spare room.
  const bool initials = widest + 2.0f > static_cast<float>(g.column_edges[1] - g.column_edges[0]);
  for (int c = 0; c < 7; ++c) {
    std::string name(texts.short_weekday_names[c]);
    // An empty name is left alone, since resizing it to 1 would add a zero byte.
    if (initials && !name.empty()) {
      // Continuation bytes have the form 10xxxxxx. In "вт" (D0 B2 D1 82) the loop steps over B2
      // and stops at D1, which keeps "в".
      std::size_t end = 1;  // the whole first character of a UTF-8 name
      while (end < name.size() && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80) ++end;
      name.resize(end);
    }
    vantrel_calendar::push_label(list,
                                 px.rect(static_cast<float>(g.column_edges[c]), static_cast<float>(g.weekday_top),
                                         static_cast<float>(g.column_edges[c + 1]), static_cast<float>(g.grid_top)),
                                 std::move(name), size, line, colour, {2, 2, vantrel_calendar::kWeightMedium});
  }
}

// Builds the part of a year that can outlive a frame: year number, month titles, weekday names,
// grid lines and day numbers. Positions come from the block's size and not its place, so the same
// list serves at another scroll offset.
std::shared_ptr<const DisplayList> build_year_list(const PreparedYear& p, const YearLayout& layout,
                                                   const MonthColourSet& style,
                                                   const calendar_localization::CalendarTextSet& texts,
                                                   const vantrel_calendar::DayLabelSizing& m, const LayoutContext& v) {
  DisplayList list;
  const BlockPixels px(p.block, v);
  const float s = v.scale;
  // Text grows with the smaller side of the window: 760 logical pixels at text_scale 1 give 1.0,
  // while 1140 would give 1.5 and is held at 1.2.
  const float f = std::clamp(m.text_scale * std::max(std::min(v.width, v.height) / s, 1.0f) / 760.0f, 0.9f, 1.2f);
  auto whole = [&](float logical) { return std::max(std::round(logical * s), 1.0f); };
  {
    const float size = whole(std::clamp(24.0f * f, m.font_min, m.font_max));
    const float line = whole(std::clamp(28.0f * f, m.line_min, m.line_max));
    const Rect band = px.rect(static_cast<float>(layout.side_padding), static_cast<float>(layout.top_padding),
                              px.width_px - static_cast<float>(layout.side_padding),
                              static_cast<float>(layout.top_padding + layout.header_height));
    vantrel_calendar::push_label(list, band, std::to_string(p.year), size, line, gs::year_number_argb(style),
                                 {2, 2, vantrel_calendar::kWeightBold});
  }
  // With f = 1 and a scale of 1.5 the size is 12 device pixels and the line below it 15.
  const float number_size = std::max(whole(std::clamp(8.0f * f, 5.0f, 10.0f)), s);
  const float number_line = std::max(whole(std::clamp(10.0f * f, 8.0f, 12.0f)), s);
  const float inset = 4.0f * s;
  for (int mo = 0; mo < 12; ++mo) {
    const MonthGrid g = month_grid(layout, mo);
    const Date first = first_of(p.year, mo);
    const unsigned w = vantrel_calendar::weekday_from_monday(sys_days{first});
    const unsigned n = month_length(p.year, mo);
    const std::string_view name = layout.wide ? texts.month_names[mo] : texts.short_month_names[mo];
    const float a = std::clamp(0.8f * layout.text_size_logical, 8.0f, 14.0f);
    // The width at size 1 divides the month's logical width, which gives the size at which the
    // name just fills the month.
    const float fit = static_cast<float>(g.month.width()) / s / vantrel_calendar::text_advance_width(name, 1.0f);
    // The smallest limit wins: a text size of 20 and a cell of 33 give 14, 12.54 and 16, so 12.54
    // unless the name needs less. No candidate is below 8, so a long name in a very narrow month
    // can still be wider than the month.
    const float name_size = std::min({a, std::max(8.0f, 0.38f * layout.cell_logical),
                                      std::max(8.0f, layout.text_size_logical / 1.25f), std::max(8.0f, fit)});
    const float name_line = std::min(layout.text_size_logical, std::max(8.0f, 1.25f * name_size));
    vantrel_calendar::push_label(list, px.rect(g.month.left, g.month.top, g.month.right, g.weekday_top),
                                 std::string(name), text_px(name_size, s), text_px(name_line, s), gs::title_argb(style),
                                 {2, 2, vantrel_calendar::kWeightBold});
    push_weekday_names(list, g, px, texts, number_size, number_line, gs::secondary_text_argb(style));
    push_grid_lines(list, g, w, n, px, gs::grid_line_colour(style));
    for (unsigned d = 1; d <= n; ++d) {
      const PixelBox c = day_cell(g, w, d);
      const std::string number = std::to_string(d);
      const auto it = p.overrides.find(sys_days{first} + days{d - 1});
      const std::uint32_t colour = it == p.overrides.end() ? gs::day_number_argb(style) : it->second;
      const float right = static_cast<float>(c.right) - inset;
      const float width = vantrel_calendar::text_advance_width(number, number_size);
      // Right-aligns the number with one spare pixel: a cell from 100 to 140 at scale 1 and a text
      // width of 9 give 126 to 136. In a narrow cell the inset wins, and px.rect turns a left edge
      // beyond the right one into zero width.
      const float left = std::max(right - width - 1.0f, static_cast<float>(c.left) + inset);
      vantrel_calendar::push_label(
          list, px.rect(left, static_cast<float>(c.top) + 3.0f * s, right, static_cast<float>(c.bottom) - 3.0f * s),
          number, number_size, number_line, colour, {1, 2, vantrel_calendar::kWeightRegular});
    }
  }
  return std::make_shared<const DisplayList>(std::move(list));
}

// The extra edge pixel overlaps the next cell, so call order decides what shows there: a later
// day's opaque fill covers it.
void fill(DisplayList& list, const BlockPixels& px, const PixelBox& b, const Rgb& c, float alpha = 1.0f) {
  // Pixel rectangles include their right and bottom edge pixel.
  push_quad(list, px.rect(b.left, b.top, b.right + 1, b.bottom + 1), {c[0], c[1], c[2], alpha});
}

// Paints from back to front: month band, title and weekday header, day cell, then today or the
// selection. The ring goes to a list of its own because render adds it after the text, while the
// fills go before it.
void paint_fills(DisplayList& fills, DisplayList& rings, const PreparedYear& p, const YearLayout& layout,
                 const MonthColourSet& style, const Date& today, const Date& selected, const LayoutContext& v) {
  const BlockPixels px(p.block, v);
  // Room for two rectangles per month (24) and 31 days in each of 12 months (372), at 4 vertices
  // and 6 indices a quad. Today and selection fills may go beyond it.
  fills.vertices.reserve(fills.vertices.size() + 4 * (24 + 372));
  fills.indices.reserve(fills.indices.size() + 6 * (24 + 372));
  for (int mo = 0; mo < 12; ++mo) {
    const MonthGrid g = month_grid(layout, mo);
    fill(fills, px, g.month, gs::band_colour(style));
    fill(fills, px, PixelBox{g.month.left, g.month.top, g.month.right, g.grid_top}, gs::header_colour(style));
    const Date first = first_of(p.year, mo);
    const unsigned w = vantrel_calendar::weekday_from_monday(sys_days{first});
    const unsigned n = month_length(p.year, mo);
    for (unsigned d = 1; d <= n; ++d) {
      const PixelBox c = day_cell(g, w, d);
      const Date date{sys_days{first} + days{d - 1}};
      // The swatches lie over the opaque day fill in order, so they are
      // composited here into one opaque rectangle per day.
      Rgb cell = is_weekend(sys_days{date}) ? gs::weekend_fill(style) : gs::weekday_fill(style);
      if (const auto it = p.colours.find(date); it != p.colours.end()) cell = composite(cell, it->second);
      fill(fills, px, c, cell);
      // Today is tested first, as in day_number_overrides, so a selected today keeps its own fill
      // and gets a ring.
      if (date == today) {
        fill(fills, px, c, gs::today_fill(style));
        if (date == selected) {
          // The ring is at most half the cell's shorter side, so opposite sides don't cross: at
          // scale 1 a cell of 33 by 33 gets 4 pixels, one of 6 by 6 gets 3.
          const float half = std::max(1.0f, 0.5f * static_cast<float>(std::min(c.width(), c.height())));
          const float ring = std::min(std::max(4.0f * v.scale, 1.0f), half);
          const auto& sc = gs::selection_colour(style);
          const Rect r = px.rect(c.left, c.top, c.right + 1, c.bottom + 1);
          paint_rounded_rect(rings, r, v, {0, 0, 0, 0}, Rgba{0, 0, 0, 0}, Rgba{sc[0], sc[1], sc[2], 1.0f},
                             ring / v.scale, {1, 1, 1, 1});
        }
      } else if (date == selected) {
        fill(fills, px, c, gs::selection_colour(style), 0.45f);
      }
    }
  }
}

}  // namespace

// Settles the scroll position first, then prepares the years near the widget, then reuses or
// rebuilds their text lists, and at the end stacks fills, text and rings. A request for today wins
// over a day to show in the same frame, which is then dropped.
void VantrelCalendarYear::render(DisplayList& out, const Rect& local, const LayoutContext& v) {
  const auto shown = m_options.view.take_show_date();
  if (vantrel_calendar::take_today_request(m_options.view)) {
    const Date t = today();
    // The base year is held within the limits, while selected_date and scroll_target keep the real
    // day.
    base_year = std::clamp(static_cast<int>(t.year()), limits.lowest, limits.highest);
    selected_date = t;
    scroll_target = t;
  } else if (shown) {
    // Another view's day: its year at the top, its month in view; the
    // selected day stays.
    const Date day{*shown};
    base_year = std::clamp(static_cast<int>(day.year()), limits.lowest, limits.highest);
    scroll_target = day;
  }
  const MonthColourSet style = vantrel_calendar::month_colours_for_theme(*m_options.styles, vantrel_theme::theme());
  const YearLayout layout = year_layout(local.width, v, m_options.metrics.text_scale);
  year_height = layout.year_height;
  widget_height = local.height;
  m_width = local.width;
  // The exchange uses up the target, so later frames leave the user's scrolling alone. This has to
  // wait for the layout, which sets the columns and the row height.
  if (const auto target = std::exchange(scroll_target, std::nullopt)) {
    const int row = (static_cast<int>(static_cast<unsigned>(target->month())) - 1) / layout.columns;
    // Leaves one row above the target's: August with 3 columns is in row 2, so the content moves
    // up by one row. Row 0 gives a negative offset, which puts the year's top below the widget's.
    scroll_offset =
        static_cast<float>((row - 1) * (layout.month_height + layout.row_gap)) * 2.0f / std::max(v.height, 1.0f);
  }
  report_visible_years();

  const Date today_date = today();
  const std::uint64_t common = common_key(v, style, local.width, year_height, m_options.metrics);
  std::vector<PreparedYear> prepared;
  const float h = year_height;
  // Reaches one year height beyond the widget on both sides, so a neighbouring year is already
  // painted when a scroll brings it in.
  const float clip_top = local.max_y() + h, clip_bottom = local.min_y() - h;
  for (const int k : visible_year_offsets(local.height)) {
    // Added in 64 bits so that a base year near the int limits can't overflow before the range
    // check.
    const std::int64_t year = static_cast<std::int64_t>(base_year) + k;
    if (year < limits.lowest || year > limits.highest) continue;
    // A positive offset moves the years up, and each step of k lies one year height further down.
    const float top = local.max_y() + scroll_offset - static_cast<float>(k) * h;
    if (top <= clip_bottom || top - h >= clip_top) continue;  // touching is not overlapping
    PreparedYear p;
    p.year = static_cast<int>(year);
    p.block = Rect{local.x, top - h * 0.5f, local.width, h};
    // Without a store the colours stay empty: plain day fills and no overrides.
    if (m_options.store) p.colours = m_colour_cache.get(*m_options.store, m_options.density, p.year, style);
    p.overrides = day_number_overrides(p.colours, style, today_date, selected_date);
    p.key = content_key(common, p.overrides);
    prepared.push_back(std::move(p));
  }

  std::vector<LayerPrimitive> text_layers;
  {
    // The lock covers the whole exchange of retained lists, builds included, so another holder of
    // this mutex never sees m_lists.years half moved.
    std::lock_guard lock(m_lists_mutex);
    std::unordered_map<int, RetainedYear> previous;
    // The entries are moved out and indexed by year; m_lists.years gets its new content at the end
    // of the block.
    for (auto& r : m_lists.years) previous.emplace(r.year, std::move(r));
    std::vector<RetainedYear> next;
    for (const PreparedYear& p : prepared) {
      auto it = previous.find(p.year);
      RetainedYear entry;
      // An equal key keeps both the list and its identity. A rebuilt list takes a new identity, so
      // it can't be mistaken for the old one.
      if (it != previous.end() && it->second.key == p.key) {
        entry = std::move(it->second);
        m_lists.reused = count_up(m_lists.reused);
      } else {
        if (it != previous.end()) m_lists.discarded = count_up(m_lists.discarded);
        entry = RetainedYear{p.year, p.key, build_year_list(p, layout, style, m_options.texts, m_options.metrics, v),
                             vantrel_calendar::next_retained_identity()};
        m_lists.built = count_up(m_lists.built);
      }
      // Matched years leave the map, so what remains are the years no longer prepared, which the
      // loop below counts as discarded.
      if (it != previous.end()) previous.erase(it);
      LayerPrimitive layer;
      layer.rect = p.block;
      layer.retained = RetainedSource{entry.list, entry.identity};
      text_layers.push_back(std::move(layer));
      next.push_back(std::move(entry));
    }
    for (std::size_t i = 0; i < previous.size(); ++i)
      m_lists.discarded = count_up(m_lists.discarded);
    m_lists.years = std::move(next);
  }

  DisplayList content;
  std::vector<std::pair<DisplayList, Rect>> rings;
  for (const PreparedYear& p : prepared) {
    DisplayList fills, ring;
    paint_fills(fills, ring, p, layout, style, today_date, selected_date, v);
    push_nested(content, std::move(fills), p.block);
    // Just a year in which today is also the selected day has a ring; empty lists are not nested.
    if (!ring.boxes.empty() || !ring.indices.empty()) rings.emplace_back(std::move(ring), p.block);
  }
  for (auto& layer : text_layers) content.layers.push_back(std::move(layer));
  for (auto& [ring, block] : rings) push_nested(content, std::move(ring), block);
  push_nested(out, std::move(content), local, kYearScrollKind, true);
  // Offset and base year are recorded together, because the offset counts from the top of the base
  // year.
  m_painted_offset = scroll_offset;
  m_painted_base = base_year;
}

}  // namespace qim::vantrel_widgets::vantrel_calendar_year
