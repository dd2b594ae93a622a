// The date selector's paint: surface, header (arrows, title, today button),
// weekday names, the shaded range as one band per week row, then the days.

#include <algorithm>
#include <string>

#include "vantrel_icon/icon_catalog.h"
#include "vantrel_theme/theme.h"
#include "vantrel_widgets/painting/painters.h"
#include "vantrel_widgets/painting/text_paint.h"
#include "vantrel_widgets/vantrelCalSelect/cal_select_layout.h"
#include "vantrel_widgets/vantrelCalSelect/vantrel_cal_select.h"
#include "calendar_localization/locale_dates.h"
#include "vantrel_widgets/vantrelCalendar/calendar_labels/calendar_labels.h"
#include "vantrel_widgets/vantrelCalendar/eventbox/eventbox.h"
#include "vantrel_widgets/vantrelIcon/icon_image.h"

namespace qim::vantrel_widgets::vantrel_cal_select {

namespace {

using namespace std::chrono;
using vantrel_calendar::LabelLayout;

// Only the alignment and wrap are read from this; the labels below give their own weight.
constexpr LabelLayout kCentred{2, 2};

// The theme's roles as the selector names them.
const Rgba& surface_colour(const vantrel_theme::Theme& t) { return t.surface_fill; }
const Rgba& outline_colour(const vantrel_theme::Theme& t) { return t.surface_border; }
const Rgba& primary_colour(const vantrel_theme::Theme& t) { return t.accent; }
const vantrel_theme::Rgb& selection_fill_colour(const vantrel_theme::Theme& t) { return t.dialog_selected_fill; }
const vantrel_theme::Rgb& today_colour(const vantrel_theme::Theme& t) { return t.calendar_colours[8]; }
const vantrel_theme::Rgb& range_colour(const vantrel_theme::Theme& t) { return t.control_fill_active; }

bool before(const Date& a, const Date& b) { return sys_days{a} < sys_days{b}; }

// Gives both ends or neither, in every mode; render relies on this when it tests only the lower
// end and then reads the upper one.
std::pair<MaybeDate, MaybeDate> shaded_range(const VantrelCalSelect& s) {
  switch (s.mode) {
    case CalSelectMode::single:
      return {};
    case CalSelectMode::range_start:
      // A start without an end shades nothing here; render gives that lone day a mark of its own
      // instead.
      if (s.range_start && s.range_end) return {s.range_start, s.range_end};
      return {};
    case CalSelectMode::range_start_linked: {
      if (!s.range_start) return {};
      // The predicate is asked before the hint, so a single-day answer wins over any hinted end.
      if (s.single_day_predicate && s.single_day_predicate()) return {s.range_start, s.range_start};
      // A hint before the start is held to the start: start on the 10th and hint on the 8th shade
      // the 10th alone.
      if (s.range_end_hint)
        return {s.range_start, before(*s.range_end_hint, *s.range_start) ? *s.range_start : *s.range_end_hint};
      return {s.range_start, s.range_start};
    }
    case CalSelectMode::range:
    case CalSelectMode::range_end: {
      // A missing end borrows the other one, so after a first tap on the 12th the range is the
      // 12th to the 12th, a band one day long.
      const MaybeDate lo = s.range_start ? s.range_start : s.range_end;
      const MaybeDate hi = s.range_end ? s.range_end : s.range_start;
      return {lo, hi};
    }
  }
  return {};
}

}  // namespace

// The day is set to 1 before formatting, so any date within a month gives the same title.
std::string cal_select_title(const calendar_localization::CalendarTextSet& texts, const Date& month) {
  date_pattern::DateTimeParts parts;
  parts.date = month.year() / month.month() / 1;
  return calendar_localization::format_in_locale(texts.locale, kTitleSkeleton, parts);
}

// Items are added back to front: surface, header, range bands, day marks with their numbers, then
// the key ring. Moving the bands after the days would put them over the marks and numbers.
void VantrelCalSelect::render(DisplayList& out, const Rect& local, const LayoutContext& v) {
  const vantrel_theme::Theme t = vantrel_theme::theme();
  const CalSelectLayout l = cal_select_layout(local, v);
  const float vs = l.text_scale;
  paint_surface(out, local, v, surface_colour(t), WidgetDecoration::uniform(outline_colour(t), 1.0f, t.corner_radius));

  // At the smallest text scale, 0.55, the arrows would be 11.55 px; the floor keeps them at 12.
  const float arrow = std::max(21.0f * vs, 12.0f);
  const auto label = [&](const Rect& box, std::string text, float size, std::uint32_t colour, std::uint8_t weight) {
    vantrel_calendar::push_label(out, box, std::move(text), text_px(size, v.scale), text_px(size + 3.0f, v.scale),
                                 colour, {kCentred.alignment, kCentred.wrap, weight});
  };
  struct Arrow {
    int column;
    const char* text;
  };
  // Both headers fill the seven columns exactly. Compact: arrow 0, title 1 to 4, button 5, arrow
  // 6. Wide: arrows 0 and 1, title 2 and 3, button 4, arrows 5 and 6. A change to one of these
  // columns has to be matched in the title and button cells below.
  const std::vector<Arrow> arrows =
      l.compact ? std::vector<Arrow>{{0, "\u2039"}, {6, "\u203a"}}
                : std::vector<Arrow>{{0, "\u00ab"}, {1, "\u2039"}, {5, "\u203a"}, {6, "\u00bb"}};
  for (const Arrow& a : arrows) label(l.header_cell(a.column), a.text, arrow, t.text_colour, 1);
  const float title_size = std::clamp(13.0f * vs, 11.0f, 14.0f);
  const Rect title = l.compact ? l.header_cell(1, 4) : l.header_cell(2, 2);
  label(title, cal_select_title(texts, shown_month), title_size, t.text_colour, 2);

  const Rect button_cell = l.header_cell(l.compact ? 5 : 4);
  // At most 30 px a side, and never larger than its header cell when the columns or the header
  // shrink.
  const Rect button{button_cell.x, button_cell.y, std::min(v.px_to_units_x(30.0f), l.column),
                    std::min(v.px_to_units_y(30.0f), l.header)};
  paint_surface(out, button, v, surface_colour(t), WidgetDecoration::uniform(outline_colour(t), 1.0f, 7.0f));
  // An icon set on the widget wins over the catalogue's; with neither, the button keeps its frame
  // and stays empty.
  const vantrel_icon::IconSource* icon = today_icon ? today_icon : vantrel_icon::icon_catalog_find("caltoday");
  if (icon) {
    display_list_append(out,
                        prepare_icon_image(IconRequest{icon, std::max(16.0f * vs, 10.0f), t.text_colour}, button, v));
  }

  // Column 0 is a Monday in the grid below, so the weekday names have to be ordered from Monday.
  for (int c = 0; c < 7; ++c) {
    const Rect cell{l.inner.min_x() + l.column * (static_cast<float>(c) + 0.5f),
                    l.header_bottom() - l.weekday_row * 0.5f, l.column, l.weekday_row};
    vantrel_calendar::push_label(out, cell, std::string(texts.short_weekday_names[c]), text_px(11.0f, v.scale),
                                 text_px(14.0f, v.scale), t.text_secondary_colour,
                                 {kCentred.alignment, kCentred.wrap, vantrel_calendar::kWeightMedium});
  }

  // The number of blank cells before day 1, which holds only while shown_month is the first of its
  // month. A month starting on a Wednesday gives (3 + 6) % 7 = 2.
  const unsigned w = (weekday{sys_days{shown_month}}.c_encoding() + 6) % 7;
  const unsigned length = static_cast<unsigned>((shown_month.year() / shown_month.month() / last).day());
  // Turns a grid index into a date, or none outside the month: with two blank cells, index 1 gives
  // 0 and is blank, and index 2 gives the 1st.
  const auto date_of = [&](int index) -> MaybeDate {
    const int number = index - static_cast<int>(w) + 1;
    if (number < 1 || number > static_cast<int>(length)) return std::nullopt;
    return shown_month.year() / shown_month.month() / day{static_cast<unsigned>(number)};
  };
  const auto [lo, hi] = shaded_range(*this);
  const vantrel_theme::Rgb highlight = has_highlight_colour ? highlight_colour : range_colour(t);
  const float strength = has_highlight_colour ? std::clamp(highlight_strength, 0.0f, 1.0f) : 0.85f;
  const Rgba& surface = surface_colour(t);
  // A linear mix of surface and highlight: at strength 0.85 a surface channel of 1 and a highlight
  // channel of 0 give 0.15.
  const std::array<float, 3> band_colour{(1 - strength) * surface[0] + strength * highlight[0],
                                         (1 - strength) * surface[1] + strength * highlight[1],
                                         (1 - strength) * surface[2] + strength * highlight[2]};
  // Both ends count as shaded. Testing lo first keeps an absent range from being read.
  const auto shaded = [&](const Date& d) { return lo && !before(d, *lo) && !before(*hi, d); };
  if (lo) {
    for (int row = 0; row < 6; ++row) {
      // The shaded days of a row lie side by side, so the first and last column describe the whole
      // band; -1 means the row has none.
      int first = -1, last_cell = -1;
      for (int c = 0; c < 7; ++c) {
        if (const MaybeDate d = date_of(row * 7 + c); d && shaded(*d)) {
          if (first < 0) first = c;
          last_cell = c;
        }
      }
      if (first < 0) continue;
      const Rect a = l.day_cell(row, first), b = l.day_cell(row, last_cell);
      // The band stops 6% of a column short of the outer cell edges, and its height of 84% of the
      // pitch keeps the bands of neighbouring rows apart.
      const float left = a.min_x() + 0.06f * l.column, right = b.max_x() - 0.06f * l.column;
      const Rect band{(left + right) * 0.5f, a.y, std::max(right - left, 0.0f), l.pitch * 0.84f};
      // Both columns were recorded from cells that had a date, so neither lookup can be empty.
      const Date first_date = *date_of(row * 7 + first), last_date = *date_of(row * 7 + last_cell);
      // An end is open only where the range runs on into another month, not where it merely wraps
      // to the next row. For 28 January to 3 February, February's first band is open at its start,
      // and January's last band at its end.
      const bool open_start = static_cast<unsigned>(first_date.day()) == 1 && before(*lo, first_date);
      const bool open_end = static_cast<unsigned>(last_date.day()) == length && before(last_date, *hi);
      vantrel_calendar::rasterise_event_box(out, band, open_start, open_end, v.units_to_px_y(band.height) * 0.5f, v,
                                            band_colour);
    }
  }

  const Date now = today();
  const float number_size = std::clamp(13.0f * vs, 11.0f, 14.0f);
  for (int index = 0; index < 42; ++index) {
    const MaybeDate d = date_of(index);
    if (!d) continue;
    const Rect cell = l.day_cell(index / 7, index % 7);
    const Rect mark{cell.x, cell.y, 0.88f * l.column, 0.88f * l.pitch};
    // At most one mark is drawn for a day. The lone start comes first, then the single selection;
    // today gets its mark only when neither applies and the day is not already inside a band.
    const bool selected_single = mode == CalSelectMode::single && *d == selected_date;
    if (mode == CalSelectMode::range_start && range_start && !range_end && *d == *range_start) {
      paint_rounded_rect(out, mark, v, {6, 6, 6, 6}, Rgba{band_colour[0], band_colour[1], band_colour[2], 1.0f}, Rgba{},
                         0.0f, {0, 0, 0, 0});
    } else if (selected_single) {
      const auto& f = selection_fill_colour(t);
      paint_surface(out, mark, v, Rgba{f[0], f[1], f[2], 0.96f},
                    WidgetDecoration::uniform(primary_colour(t), 1.0f, std::max(t.corner_radius - 1.0f, 0.0f)));
    } else if (*d == now && !shaded(*d)) {
      const auto& c = today_colour(t);
      paint_rounded_rect(out, mark, v, {6, 6, 6, 6}, Rgba{c[0], c[1], c[2], 1.0f}, Rgba{}, 0.0f, {0, 0, 0, 0});
    }
    // Added after the mark so that the number lies on top of it.
    label(cell, std::to_string(static_cast<unsigned>(d->day())), number_size, t.text_colour, selected_single ? 2 : 0);
  }
  paint_key_ring(out, v, l);
  // Kept for accessible_cells and activate_accessible_cell, which give nothing before the first
  // paint; the cell bounds are computed again from this same rectangle and context, so they match
  // what was painted.
  m_painted = std::pair{local, v};
}

}  // namespace qim::vantrel_widgets::vantrel_cal_select
