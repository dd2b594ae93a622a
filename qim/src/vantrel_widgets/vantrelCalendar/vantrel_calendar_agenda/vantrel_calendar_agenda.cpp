/*
 * Lays out, scrolls and hit-tests a list of weeks from two values, the anchor Monday and an offset
 * measured from that week's top. Heights grow upwards, so a row further down has a smaller y, and
 * each week's height comes from the event rows of its seven days. Scrolling adds to the offset and
 * then moves the anchor so the offset stays small. Layout walks outwards from the anchor in both
 * directions, and points are resolved through that same walk. Taps and presses are passed on to
 * the shared view state with the day found under them.
 */
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar_agenda/vantrel_calendar_agenda.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "vantrel_widgets/vantrelCalendar/time_grid/system_today.h"

namespace qim::vantrel_widgets::vantrel_calendar_agenda {

namespace {

using namespace std::chrono;
constexpr float kTiny = 1.1920929e-7f;
// Limits visible_weeks in each direction, so weeks with little or no height cannot keep its loops
// running.
constexpr int kWeekWalk = 256;

// The weeks whose seven days all exist as dates.
const Day kFirstMonday = vantrel_calendar::week_start(Day{year{-32767} / January / 1d}, 0) + days{7};
// The week holding the last date may run past it, so the whole week before is the limit. The first
// Monday is moved inwards in the same way.
const Day kLastMonday = vantrel_calendar::week_start(Day{year{32767} / December / 31d}, 0) - days{7};

// Rejects NaN, infinity and heights too small to make progress, any of which would stop normalise
// from ending its walks.
bool usable(float h) { return std::isfinite(h) && h > kTiny; }

}  // namespace

VantrelCalendarAgenda::VantrelCalendarAgenda(Options options) : m_options(std::move(options)) {
  // Must come before today(), which dereferences the clock when there is no store.
  if (!m_options.clock) m_options.clock = std::make_shared<calendar_time::CalendarClock>();
  const Day t = today();
  anchor_week = vantrel_calendar::week_start(t, 0);
  selected_date = t;
}

WidgetTypeId VantrelCalendarAgenda::type_id() const { return widget_type_id(type_name()); }

Day VantrelCalendarAgenda::today() const {
  return Day{m_options.store ? m_options.store->today() : vantrel_calendar::system_local_today(*m_options.clock)};
}

std::optional<ScrollMetrics> VantrelCalendarAgenda::scroll_metrics() const {
  ScrollMetrics m;
  m.offset = offset;
  m.min_offset = -std::numeric_limits<float>::infinity();
  m.max_offset = std::numeric_limits<float>::infinity();
  m.extra = std::numeric_limits<float>::infinity();
  return m;
}

// Adds up pixels and converts once. The band and day heights must match those used in week_days
// and event_at, or hits would drift from the layout.
float VantrelCalendarAgenda::week_height(Day monday, float width, const LayoutContext& v) {
  const AgendaMetrics m = agenda_metrics(v.units_to_px_x(width), v, m_options.metrics.text_scale);
  float px = kWeekHeadPx;
  for (int i = 0; i < 7; ++i) px += m.day_height(m_rows.rows(store(), monday + days{i})->size());
  return v.px_to_units_y(px);
}

bool VantrelCalendarAgenda::normalise(float width, const LayoutContext& v) {
  float x = offset;
  Day anchor = anchor_week;
  bool inside = true;
  // Moves forward while the offset covers the whole anchor week. With weeks 100 high, an offset of
  // 250 becomes 50 and the anchor moves on two weeks; an offset of exactly 100 becomes 0 on the
  // next week.
  for (float h = week_height(anchor, width, v); usable(h) && h <= x; h = week_height(anchor, width, v)) {
    if (anchor >= kLastMonday) {
      x = h;  // the last representable week stays in view
      inside = false;
      break;
    }
    x -= h;
    anchor += days{7};
  }
  while (true) {
    if (anchor <= kFirstMonday) {
      if (x < 0.0f) inside = false;
      x = std::max(x, 0.0f);
      break;
    }
    const float h = week_height(anchor - days{7}, width, v);
    // Steps back only once a whole earlier week fits, so the offset may rest below zero. With
    // weeks 100 high, -130 becomes -30 one week earlier, and -30 stays as it is; visible_weeks
    // fills the gap above by walking backwards.
    if (!usable(h) || x > -h) break;
    x += h;
    anchor -= days{7};
  }
  offset = x;
  anchor_week = anchor;
  return inside;
}

bool VantrelCalendarAgenda::scroll_by(float delta, const LayoutContext& v) {
  m_options.view.forget_last_tap();
  m_options.view.cancel_pointer();
  const float old_offset = offset;
  const Day old_anchor = anchor_week;
  offset += delta;
  normalise(m_width > 0.0f ? m_width : 2.0f, v);
  // Offsets can only be subtracted while they are measured from the same Monday. With weeks 100
  // high, scrolling 20 from 90 gives offset 10 in the next week, a difference of -80, so a changed
  // anchor is reported as not moved.
  if (anchor_week == old_anchor) {
    scroll_report = ScrollReport{true, kAgendaScrollKind, {0.0f, offset - old_offset}};
  } else {
    scroll_report = ScrollReport{false, kAgendaScrollKind, {0.0f, 0.0f}};
  }
  return true;
}

std::optional<OwnShift> VantrelCalendarAgenda::take_own_shift() {
  // Taking the report clears it, so each scroll is answered at most once, even when a later check
  // refuses the shift.
  auto report = std::exchange(scroll_report, std::nullopt);
  if (m_options.view.has_selection()) return std::nullopt;  // the outline follows the days: repaint
  if (!report || !report->moved) return std::nullopt;
  // The drawing moves up by the offset's growth since the last paint; a shift
  // that would bring an edge past the pieces that paint drew uncovers nothing
  // drawn, so it repaints instead.
  const float moved = offset - m_painted_offset;
  // Compared with the last paint, not the last scroll. If 40 units were drawn below, three scrolls
  // of 15 add up to 45, and the third repaints although each step alone would fit.
  if (anchor_week != m_painted_anchor || moved < -m_drawn_above || moved > m_drawn_below) return std::nullopt;
  return OwnShift{kAgendaScrollKind, report->distance[0], report->distance[1]};
}

std::vector<WeekSpan> VantrelCalendarAgenda::visible_weeks(const Rect& local, const LayoutContext& v, float margin) {
  const float top_edge = local.max_y() + margin, bottom_edge = local.min_y() - margin;
  std::vector<WeekSpan> out;
  float top = local.max_y() + offset;
  Day monday = anchor_week;
  for (int i = 0; i < kWeekWalk && top >= bottom_edge; ++i) {
    const float h = week_height(monday, local.width, v);
    // Weeks that only touch an edge are kept, whereas visible_days drops such rows.
    if (top - h <= top_edge) out.push_back({monday, top, h});
    if (monday >= kLastMonday) break;
    top -= h;
    monday += days{7};
  }
  float bottom = local.max_y() + offset;
  monday = anchor_week;
  // Starts again from the anchor's top and builds upwards, so these weeks follow the forward ones
  // in the result, nearest first.
  for (int i = 0; i < kWeekWalk && monday > kFirstMonday; ++i) {
    monday -= days{7};
    const float h = week_height(monday, local.width, v);
    const float t = bottom + h;
    if (bottom <= top_edge && t >= bottom_edge) out.push_back({monday, t, h});
    if (t > top_edge) break;
    bottom = t;
  }
  return out;
}

std::vector<DaySpan> VantrelCalendarAgenda::week_days(const WeekSpan& week, float width, const LayoutContext& v) {
  const AgendaMetrics m = agenda_metrics(v.units_to_px_x(width), v, m_options.metrics.text_scale);
  std::vector<DaySpan> out;
  out.reserve(7);
  float top = week.top - v.px_to_units_y(kWeekHeadPx);
  for (int i = 0; i < 7; ++i) {
    const Day d = week.monday + days{i};
    const float h = v.px_to_units_y(m.day_height(m_rows.rows(store(), d)->size()));
    out.push_back({d, top, h});
    top -= h;
  }
  return out;
}

std::vector<DaySpan> VantrelCalendarAgenda::visible_days(const Rect& local, const LayoutContext& v) {
  std::vector<DaySpan> out;
  for (const WeekSpan& w : visible_weeks(local, v)) {
    for (const DaySpan& d : week_days(w, local.width, v)) {
      if (d.top > local.min_y() && d.bottom() < local.max_y()) out.push_back(d);
    }
  }
  // The weeks arrive forwards and then backwards, so the rows need sorting; a larger top is higher
  // on the widget.
  std::sort(out.begin(), out.end(), [](const DaySpan& a, const DaySpan& b) { return a.top > b.top; });
  return out;
}

MaybeDay VantrelCalendarAgenda::day_at(float x, float y, const Rect& local, const LayoutContext& v) {
  if (x < local.min_x() || x > local.max_x()) return std::nullopt;
  for (const WeekSpan& w : visible_weeks(local, v)) {
    if (y > w.top || y < w.bottom()) continue;
    for (const DaySpan& d : week_days(w, local.width, v)) {
      // On an edge shared by two rows of a week the earlier day wins, being tested first. A point
      // in the title band matches no row and ends with no day.
      if (y <= d.top && y >= d.bottom()) return d.day;
    }
    return std::nullopt;
  }
  return std::nullopt;
}

std::optional<EventKey> VantrelCalendarAgenda::event_at(float x, float y, const Rect& local, const LayoutContext& v) {
  const AgendaMetrics m = agenda_metrics(v.units_to_px_x(local.width), v, m_options.metrics.text_scale);
  const float left = local.min_x() + v.px_to_units_x(m.boxes_left()), right = local.max_x() - v.px_to_units_x(7.0f);
  if (x < left || x > right) return std::nullopt;
  for (const WeekSpan& w : visible_weeks(local, v)) {
    if (y > w.top || y < w.bottom()) continue;
    float top = w.top - v.px_to_units_y(kWeekHeadPx);
    for (int i = 0; i < 7; ++i) {
      const DayRows rows = m_rows.rows(store(), w.monday + days{i});
      for (std::size_t k = 0; k < rows->size(); ++k) {
        // Box k starts 7 + k * (row + 3) pixels below its day's top. With a row of 20, the second
        // box covers 30 to 50, and a point at 28 falls in the gap and hits no event.
        const float box_top = top - v.px_to_units_y(7.0f + static_cast<float>(k) * (m.row + 3.0f));
        if (y <= box_top && y >= box_top - v.px_to_units_y(m.row)) return vantrel_calendar::event_key_of((*rows)[k]);
      }
      top -= v.px_to_units_y(m.day_height(rows->size()));
    }
    return std::nullopt;
  }
  return std::nullopt;
}

bool VantrelCalendarAgenda::tap(float x, float y, const Rect& local, const LayoutContext& v) {
  // Events go first because their boxes lie inside day rows, where day_at would also find a day.
  // Forgetting the last tap keeps an event tap from pairing with a day tap.
  if (const auto key = event_at(x, y, local, v)) {
    m_options.view.forget_last_tap();
    if (m_options.on_event) m_options.on_event(*key);
    return true;
  }
  if (const MaybeDay day = day_at(x, y, local, v)) {
    m_options.view.register_tap(day, {x, y}, v);
    selected_date = day;
    return true;
  }
  m_options.view.forget_last_tap();
  return false;
}

bool VantrelCalendarAgenda::pointer_down(float x, float y, const Rect& local, const LayoutContext& v) {
  // A press on an event box is still handed to the view state, but without a day.
  const MaybeDay day = event_at(x, y, local, v) ? MaybeDay{} : day_at(x, y, local, v);
  return m_options.view.pointer_down({x, y}, day, v);
}

bool VantrelCalendarAgenda::pointer_moved(float x, float y, const Rect& local, const LayoutContext& v) {
  // The day is looked up at the converted point, while the state receives the raw one. Unlike
  // pointer_down, a day is found here even over an event box.
  const vantrel_calendar::Point p = m_options.view.to_view_point({x, y});
  return m_options.view.pointer_move({x, y}, day_at(p.first, p.second, local, v), v);
}

CursorKind VantrelCalendarAgenda::pointer_hover(float x, float y, const Rect& local, const LayoutContext& v) {
  return event_at(x, y, local, v) ? CursorKind::Hand : CursorKind::Arrow;
}

}  // namespace qim::vantrel_widgets::vantrel_calendar_agenda
