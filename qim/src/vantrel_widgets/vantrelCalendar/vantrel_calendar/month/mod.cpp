/*
 * Turns pointer input on a month calendar into events, day counts or days, and changes the shared
 * `state` that the geometry functions read. The scroll position is an anchor week plus an offset
 * within a row, so scrolling moves whole rows out of the offset and into the anchor. Scroll, zoom
 * and focus animations are kept as plain values with an optional start time, and code that starts
 * a new one first reads where the running one stands. Event and count hit tests share one lookup
 * that rebuilds the row's chips. The const queries report what still runs, while advance_animation
 * settles what has finished.
 */
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar/month/mod.h"

#include <algorithm>
#include <cmath>

#include "vantrel_widgets/vantrelCalendar/vantrel_calendar/month/animation.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar/month/geometry.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar/month/row_chips.h"

namespace qim::vantrel_widgets::vantrel_calendar {

namespace {

using namespace std::chrono_literals;
// Zoom amounts, row heights and scroll differences up to this size count as zero.
constexpr float kNear = 1.2e-7f;

// Rules out NaN, infinity, zero and negative heights before scroll_by divides by the row height.
bool finite_positive(float h) { return std::isfinite(h) && h > kNear; }

/// The week row under a point of the grid, with its chips and counts placed
/// as the paint places them (in a zoomed row, in its zoomed band): what a hit
/// test on an event or a day count starts from.
struct LanesAt {
  RowPlacement row;
  // Held by shared ownership because `placed` points into it: the chips stay valid for as long as
  // this struct lives.
  std::shared_ptr<const EventLaneLayout> layout;
  RowChips placed;  // points into `layout`
  float y = 0;      // the point's height from the row's centre
};

// Yields nothing without a calendar, outside the grid (the header strip included) or between rows.
// The steps depend on each other: the row hit gives the week, the week gives the layout, and
// placement needs both.
std::optional<LanesAt> lanes_at(MonthViewState& w, WeekLayoutCache& cache, float x, float y, const Rect& rect,
                                const LayoutContext& v) {
  if (!w.calendar) return std::nullopt;
  const Rect grid = header_and_grid(rect, v).second;
  if (!grid.contains(x, y)) return std::nullopt;
  const auto hit = row_containing(w, x, y, grid, v);
  if (!hit) return std::nullopt;
  LanesAt at{row_placement(w, hit->index, grid, v), week_layout(cache, *w.calendar, hit->week, false), {}, 0};
  at.placed = row_chips(at.row, *at.layout, v);
  // event_segment_at indexes the eight column edges with `last + 1`, so a column above 6 would
  // read past the end.
  for (std::size_t k = 0; k < at.placed.overflow.drawn; ++k)
    for (const auto& seg : (*at.layout)[k])
      if (seg.first > 6 || seg.last > 6) std::abort();  // a layout outside its week is a bug in the lanes
  at.y = y - at.row.row.y;
  return at;
}

}  // namespace

VantrelCalendar::VantrelCalendar(Options o)
    : texts(o.style ? month_texts_from(*o.style) : MonthTexts{}),
      palette(std::move(o.palette)),
      m_on_event_tap(std::move(o.on_event_tap)),
      m_on_add_key(std::move(o.on_add_key)),
      m_name_day(std::move(o.name_day)) {
  // A missing clock leaves the state's own one in place.
  if (o.clock) state.clock = std::move(o.clock);
  state.view_handle = std::move(o.view_handle);
  state.calendar = std::move(o.calendar);
  state.cell_colours = o.cell_colours;
  state.day_label_sizing = o.day_label_sizing;
  state.zoom_enabled = o.zoom_enabled;
  state.zoom_on_tap = o.zoom_on_tap;
  state.first_weekday = o.first_weekday;
  state.selected_date = o.selected_date;
  state.focused_date = o.focused_date;
  state.celebration = o.celebration;
  state.zoom_from = o.zoom_from;
  state.zoom_to = o.zoom_to;
  state.zoom_hold = o.zoom_hold;
  // Comes last because today() reads the calendar and clock, and week_start needs the first
  // weekday. Without a selected date the view starts at today's week.
  state.anchor_week = week_start(o.selected_date.value_or(today()), state.first_weekday);
}

WidgetTypeId VantrelCalendar::type_id() const { return widget_type_id("vantrel_calendar::VantrelCalendar"); }

// The calendar's day wins. The fallback is the UTC day, which can differ from the local one: at
// 23:30 in a zone five hours behind UTC it is already tomorrow.
Day VantrelCalendar::today() const {
  if (state.calendar) return Day{state.calendar->today()};
  return std::chrono::floor<std::chrono::days>(state.clock->utc_now());
}

// Shows `date` at once, dropping any scroll in progress. Returns 0 when it starts a zoom into the
// day, otherwise the base row height, at least 0.01.
float VantrelCalendar::jump_to_date(Day date, float y, float h, float height_px, float scale) {
  const Day w = week_start(date, state.first_weekday);
  const LayoutContext v{1.0f, height_px, scale};
  const Rect grid = header_and_grid(Rect{0, y, 2, h}, v).second;
  const float r = base_row_height(grid.height, height_px, scale);
  const float rows = grid.height / std::max(r, 0.01f);
  // When more than one row fits, the anchor is the week before, which puts the date's week at row
  // index 1; otherwise the date's week is the anchor itself.
  state.anchor_week = rows > 1 ? w - std::chrono::days{7} : w;
  state.scroll_offset = state.scroll_from = state.scroll_to = 0;
  state.scroll_anim_start.reset();
  state.selected_date = date;
  state.current_month = first_of_month(date);
  const bool is_today = date == today();
  state.today_selected = is_today ? MaybeDay{date} : MaybeDay{};
  state.today_zone = is_today && state.calendar ? state.calendar->time_zone() : nullptr;
  if (state.zoom_enabled && state.zoom_on_tap) {
    state.focused_date = date;
    state.zoom_from = 0;
    state.zoom_to = 1;
    state.zoom_hold = 0;
    // The zoom starts from nothing, so a day focused earlier must not keep a share in the column
    // widths.
    state.previous_focus.reset();
    state.previous_focus_progress = 0;
    state.focus_blend = 0;
    state.focus_anim_start.reset();
    state.zoom_anim_start = state.now();
    return 0;
  }
  return std::max(r, 0.01f);
}

// Returns false when nothing changes: zooming is disabled, or the flag already matches and the
// zoom has reached its end. Otherwise the zoom eases from its present value, so reversing it
// midway does not jump.
bool VantrelCalendar::set_zoom_lock(bool locked) {
  auto& w = state;
  if (!w.zoom_enabled) return false;
  const float z = month_view_scroll_progress(w);
  const float target = locked ? 1.0f : 0.0f;
  if (w.zoom_on_tap == locked && std::abs(z - target) <= kNearZero) return false;
  w.zoom_on_tap = locked;
  // Without a focused day there is no week to zoom into: a lock then waits
  // for the next tap, and the view stays (or eases back) unzoomed.
  const float end = locked && w.focused_date ? 1.0f : 0.0f;
  w.zoom_from = z;
  w.zoom_to = end;
  if (std::abs(end - z) <= kNearZero) {
    w.zoom_anim_start.reset();
  } else {
    w.zoom_anim_start = w.now();
  }
  return true;
}

bool VantrelCalendar::scroll_by(float delta, const LayoutContext& v) {
  auto& w = state;
  // A scroll between two taps keeps them from pairing up, and ends the press in progress.
  w.view_handle.forget_last_tap();
  w.view_handle.cancel_pointer();
  const float cur = current_scroll_offset(w);
  // Freezes a running scroll animation at its present offset, so the delta adds to what is on
  // screen and not to the animation's target.
  w.scroll_offset = w.scroll_from = w.scroll_to = cur;
  w.scroll_anim_start.reset();
  std::int64_t n = 0;
  const float z = month_view_scroll_progress(w);
  // Without a zoomed row the rows share one height and a division finds how many were crossed.
  // Otherwise the focused week is taller and the rows have to be walked one by one.
  if (!w.zoom_enabled || !w.focused_date || (z <= kNearZero && !w.zoom_on_tap)) {
    const float r = base_row_height(w.body_height, v.height, v.scale);
    if (finite_positive(r)) {
      w.scroll_offset = cur + delta;
      // Truncation works alike in both directions: with rows 0.3 high, an offset of 0.7 moves the
      // anchor 2 weeks and leaves 0.1, and -0.7 moves it -2 and leaves -0.1. The clamp keeps the
      // cast to an integer defined.
      const double q = std::trunc(double(w.scroll_offset) / r);
      n = std::isnan(q) ? 0 : static_cast<std::int64_t>(std::clamp(q, -2147483648.0, 2147483647.0));
      if (n != 0) w.scroll_offset -= float(n) * r;
    }
  } else {
    float l = cur + delta;
    n = carry_whole_weeks(w, l, w.body_height, v.height, v.scale);
    w.scroll_offset = l;
  }
  if (n != 0) {
    w.anchor_week += std::chrono::days{7 * n};
    // After an anchor change the rows stand for other weeks, so the step is not reported as a
    // plain shift of the content.
    w.pending_content_shift.reset();
  } else {
    w.pending_content_shift = ContentShiftReport{1, 0, w.scroll_offset - cur};
  }
  const MaybeDay month_before = w.current_month;
  update_visible_range(w, v.height, v.scale, w.body_height);
  // A new current month changes more than position, so the shift is withdrawn. The comparison
  // needs the month saved before update_visible_range runs.
  if (w.current_month != month_before) w.pending_content_shift.reset();
  return true;
}

// A press on an event chip is passed on without a day, unlike one on the bare cell around it.
bool VantrelCalendar::press(float x, float y, const Rect& rect, const LayoutContext& v) {
  const MaybeDay day = event_segment_at(x, y, rect, v) ? MaybeDay{} : hit_test_day(state, x, y, rect, v);
  return state.view_handle.pointer_down({x, y}, day, v);
}

// The day is looked up at the converted view point, while the pointer tracking gets the raw one.
// Chips are not excluded here, so a drag across an event still finds the day beneath.
bool VantrelCalendar::drag_move(float x, float y, const Rect& rect, const LayoutContext& v) {
  const Point p = state.view_handle.to_view_point({x, y});
  const MaybeDay day = hit_test_day(state, p.first, p.second, rect, v);
  return state.view_handle.pointer_move({x, y}, day, v);
}

// The order sets the priority: event chip, then day count, then the day cell under both. A tap
// that hits none of them clears the remembered tap and returns false.
bool VantrelCalendar::tap_at(float x, float y, const Rect& rect, const LayoutContext& v) {
  auto& w = state;
  if (const auto key = event_segment_at(x, y, rect, v)) {
    open_event(*key);
    return true;
  }
  if (const MaybeDay hidden_events = overflow_day_at(x, y, rect, v)) {
    w.selected_date = hidden_events;
    w.view_handle.open_day(*hidden_events);
    return true;
  }
  const MaybeDay day = hit_test_day(w, x, y, rect, v);
  if (!day) {
    w.view_handle.forget_last_tap();
    return false;
  }
  // When register_tap accepts the tap, the day is only selected here; select_day and its zoom are
  // skipped.
  if (w.view_handle.register_tap(day, {x, y}, v)) {
    w.selected_date = day;
    return true;
  }
  return select_day(*day, rect, v);
}

void VantrelCalendar::open_event(const EventSegmentKey& key) {
  state.view_handle.forget_last_tap();
  // The flag is set only around the callback, so a nested call ends the program instead of
  // recursing.
  if (m_in_event_tap) std::abort();  // a tap from inside the callback is a bug in the page
  if (m_on_event_tap) {
    m_in_event_tap = true;
    m_on_event_tap(key);
    m_in_event_tap = false;
  }
}

bool VantrelCalendar::select_day(Day day, const Rect& rect, const LayoutContext& v) {
  auto& w = state;
  if (!w.zoom_enabled || !w.zoom_on_tap) {
    w.selected_date = day;
    return true;
  }
  // A repeated tap on the day already zoomed into has nothing to restart, unless its zoom is still
  // running.
  const bool same = day == w.selected_date && day == w.focused_date && w.zoom_to >= kComplete;
  w.selected_date = day;
  if (same && !w.zoom_anim_start) return true;
  {
    const Instant now = w.now();
    // These three describe the old focus and must be read before `focused_date` is overwritten, or
    // the new transition would start from the wrong values.
    const float z = month_view_scroll_progress(w);
    const float c = held_eased_zoom(w, z);
    const float o = focus_transition(w, z);
    const MaybeDay e = w.focused_date;
    const bool same_week = e && week_start(*e, w.first_weekday) == week_start(day, w.first_weekday);
    w.focused_date = day;
    // Moving within a week that is already enlarged keeps its zoom: the reached amount is held and
    // only the columns morph from the old day to the new. With the zoom at its end, just the focus
    // animation runs.
    if (same_week && c > kNear) {
      w.zoom_hold = c;
      w.zoom_from = z;
      w.zoom_to = 1;
      w.previous_focus = e;
      w.previous_focus_progress = o;
      w.focus_blend = c;
      if (z >= kComplete) w.zoom_anim_start.reset();
      else w.zoom_anim_start = now;
      w.focus_anim_start = now;
    } else {
      // A different week, or one not yet enlarged, grows from zero. The old focus is blended out
      // only if it was still visible.
      w.zoom_hold = 0;
      w.zoom_from = 0;
      w.zoom_to = 1;
      w.previous_focus = e;
      w.previous_focus_progress = o;
      w.focus_blend = c;
      if (e && (c > kNear || o > kNear)) w.focus_anim_start = now;
      else w.focus_anim_start.reset();
      w.zoom_anim_start = now;
    }
  }
  // Keep the focused row in view.
  if (!w.zoom_enabled) return true;
  // While the focus passes from one week to another, no scroll is started.
  if (w.focus_anim_start && w.previous_focus &&
      week_start(*w.previous_focus, w.first_weekday) != week_start(day, w.first_weekday))
    return true;
  const float z = month_view_scroll_progress(w);
  if (!w.focused_date || !(z > kNear || w.zoom_on_tap)) return true;
  const Rect grid = header_and_grid(rect, v).second;
  // Measured at the zoom's end value, so the scroll aims at the row's final size and not at its
  // size when tapped.
  const Rect row = week_row_rect(w, week_index(w.anchor_week, *w.focused_date), grid, v.height, v.scale,
                                 std::max(w.zoom_to, z));
  const float cur = current_scroll_offset(w);
  float target;
  // y grows upwards. A row top 0.05 above the grid lowers the offset by 0.05, which moves the row
  // down; a row below the bottom raises it. The top is tested first, so it wins for a row too tall
  // for the grid.
  if (const float d = row.max_y() - grid.max_y(); d > 0) target = cur - d;
  else if (const float d2 = grid.min_y() - row.min_y(); d2 > 0) target = cur + d2;
  else return true;
  if (std::abs(cur - target) <= kNear) {
    w.scroll_offset = w.scroll_from = w.scroll_to = target;
    w.scroll_anim_start.reset();
  } else {
    w.scroll_from = cur;
    w.scroll_to = target;
    w.scroll_anim_start = w.now();
  }
  return true;
}

std::optional<EventSegmentKey> VantrelCalendar::event_segment_at(float x, float y, const Rect& rect,
                                                                 const LayoutContext& v) {
  const auto at = lanes_at(state, *week_layout_cache, x, y, rect, v);
  if (!at) return std::nullopt;
  const ColumnEdges& e = at->row.shown;
  // A chip answers over the whole days it spans, in the lane it is drawn in;
  // the slot of a day count is not an event: a tap there opens the day
  // (overflow_day_at).
  for (const PlacedChip& chip : at->placed.chips) {
    if (!(chip.box.min_y() <= at->y && at->y <= chip.box.max_y())) continue;
    // A segment over columns 2 to 4 answers from edge 2 to edge 5. Both ends are inclusive, so on
    // a shared edge the earlier chip wins.
    if (e[chip.seg->first] <= x && x <= e[chip.seg->last + 1]) return chip.seg->key;
  }
  return std::nullopt;
}

MaybeDay VantrelCalendar::overflow_day_at(float x, float y, const Rect& rect, const LayoutContext& v) {
  const auto at = lanes_at(state, *week_layout_cache, x, y, rect, v);
  if (!at) return std::nullopt;
  const RowChips& placed = at->placed;
  // The count is drawn only where its lane has room (as the paint decides),
  // in the slot under the lanes drawn.
  if (!placed.counts_shown) return std::nullopt;
  // Lane tops fall as the index grows. In a 100 px row also sized by 100 px, lanes are 16 px with
  // 2 px gaps and four fit; with six in use, three are drawn and the count slot begins 26 + 3 * 18
  // = 80 px below the row's top.
  if (at->y > placed.metrics.lane_top(placed.overflow.drawn)) return std::nullopt;
  const ColumnEdges& e = at->row.shown;
  for (std::size_t d = 0; d < 7; ++d) {
    // A day without hidden events is passed over, so a tap in its part of the slot falls through
    // to the day cell.
    if (placed.overflow.hidden[d] > 0 && e[d] <= x && x <= e[d + 1])
      return at->row.week + std::chrono::days{static_cast<int>(d)};
  }
  return std::nullopt;
}

bool VantrelCalendar::is_animating() const {
  const Instant now = state.now();
  // A range selection counts as animating for as long as it exists.
  if (state.view_handle.has_selection()) return true;
  if (month_fill_tick(state.month_fill.anim_start, now)) return true;
  if (animation_tick(state.zoom_from, state.zoom_to, state.zoom_anim_start, state.zoom_enabled, state.zoom_on_tap,
                     now) ||
      animation_tick(0, 1, state.focus_anim_start, state.zoom_enabled, state.zoom_on_tap, now))
    return true;
  return state.scroll_anim_start && now - *state.scroll_anim_start < 220ms;
}

// Called for their side effects: these readers end animations that are due. Time comes from the
// state's clock, not from the argument.
void VantrelCalendar::advance_animation(Instant, const LayoutContext&) {
  auto& w = state;
  current_scroll_offset(w);
  focus_transition(w, month_view_scroll_progress(w));
  settle_month_fill(w.month_fill, w.now());
}

std::optional<Instant> VantrelCalendar::next_deadline() const {
  const Instant now = state.now();
  std::optional<Instant> best;
  // Keeps the earliest of the offered instants; sources with nothing pending offer none.
  auto take = [&](std::optional<Instant> c) {
    if (c && (!best || *c < *best)) best = c;
  };
  take(month_fill_tick(state.month_fill.anim_start, now));
  take(animation_tick(state.zoom_from, state.zoom_to, state.zoom_anim_start, state.zoom_enabled, state.zoom_on_tap,
                      now));
  take(animation_tick(0, 1, state.focus_anim_start, state.zoom_enabled, state.zoom_on_tap, now));
  // The scroll steps at 120 ticks a second and stops asking for them once 220 ms have passed, the
  // same limit is_animating uses.
  if (state.scroll_anim_start && now - *state.scroll_anim_start < 220ms)
    take(next_tick(*state.scroll_anim_start, now, std::chrono::nanoseconds(8'333'333)));
  take(celebration_deadline(state.celebration, now));
  return best;
}

// Clears the pending shift even when it returns none, so a shift made during a selection is
// dropped and not reported afterwards.
std::optional<OwnShift> VantrelCalendar::take_own_shift() {
  auto shift = std::exchange(state.pending_content_shift, std::nullopt);
  if (!shift || state.view_handle.has_selection()) return std::nullopt;
  return OwnShift{kMonthGridPart, shift->dx, shift->dy};
}

}  // namespace qim::vantrel_widgets::vantrel_calendar
