/*
 * Turns pointer input into a selected day range, double taps and drag scrolling, and keeps the
 * requests and visible range that views and pages exchange. A gesture starts in `pointer_down`,
 * which either grabs a handle or button or starts a press that may become a long press; moves and
 * the release advance it, and `clear_pointer` ends it. State is reached under one mutex that is
 * not recursive, so the helpers that take a `ViewHandleState` expect the caller to hold it and
 * take no lock. Time is read before locking, and there is no timer: a long press fires only when a
 * later move or release finds it due.
 */
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar/view_handle.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

namespace qim::vantrel_widgets::vantrel_calendar {

namespace {

using namespace std::chrono_literals;

constexpr auto kLongPress = 550ms;
constexpr float kLongPressSlopPt = 12.0f;
constexpr float kDragStartPt = 4.0f;
constexpr auto kDoubleTapWindow = 400ms;
constexpr float kDoubleTapSlopPt = 24.0f;
constexpr float kEdgeMarginPt = 32.0f;
constexpr float kAutoscrollSpeedPt = 320.0f;

float distance(Point a, Point b) { return std::hypot(a.first - b.first, a.second - b.second); }

// With no area set, the whole view accepts handle and button hits.
bool area_allows(const ViewHandleState& s, Point p) {
  return !s.selection_area || s.selection_area->contains(p.first, p.second);
}

// Where rectangles overlap, the first in the list wins. The result points into `selection_targets`
// and is valid only until that list changes.
const SelectionTarget* target_at(const ViewHandleState& s, Point p) {
  for (const auto& t : s.selection_targets)
    if (t.contains(p)) return &t;
  return nullptr;
}

/// First day of the month `months` away from `d`'s month; `d`'s own month
/// when that leaves the representable range.
Day month_shifted(Day d, int months) {
  // Adding months to a year and month, not to a full date, avoids days the target month lacks; the
  // result is always the 1st. For example, 30 April shifted by -2 gives 1 February.
  const auto first = std::chrono::year_month_day{first_of_month(d)};
  const auto ym = std::chrono::year_month{first.year(), first.month()} + std::chrono::months{months};
  if (!ym.ok() || ym.year() < std::chrono::year{-32767} || ym.year() > std::chrono::year{32767})
    return first_of_month(d);
  return Day{ym / std::chrono::day{1}};
}

}  // namespace

bool SelectionTarget::contains(Point p) const {
  return std::abs(p.first - cx) <= width * 0.5f && std::abs(p.second - cy) <= height * 0.5f;
}

Point to_points(Point p, const LayoutContext& v) {
  // Layout units span 2 across the viewport, hence the half. At 800 px wide and scale 1, 0.01
  // units are 4 points; at scale 2 they are 2 points.
  return {p.first * 0.5f * v.width / v.scale, p.second * 0.5f * v.height / v.scale};
}

bool ViewHandleState::fire_long_press(Instant now) {
  if (!press_started || now - *press_started < kLongPress) return false;
  range_start = range_end = pressed_date;
  // Emptying the start time makes the press fire once only; later moves in the same gesture find
  // nothing pending.
  press_started.reset();
  long_press_started = true;
  selection_shown_at.reset();
  // The new range may begin on another day, so the stored button offset no longer belongs to it.
  label_for.reset();
  label_offset = 0;
  return true;
}

// Ends the gesture only. The range, its hit rectangles, the committed range and the last tap
// survive, because a selection outlives the press that made it.
void ViewHandleState::clear_pointer() {
  press_started.reset();
  active_target = kNoTarget;
  long_press_started = false;
  drag_moved = false;
  pointer_point.reset();
  autoscroll_tick.reset();
  grab_offset = {0, 0};
  drag_origin.reset();
}

CalendarViewHandle::CalendarViewHandle(std::shared_ptr<const calendar_time::CalendarClock> clock)
    : m_shared(std::make_shared<Shared>()) {
  // The state sits behind a shared pointer, so copies of a handle work on the same record, and
  // const methods can still lock and hand it out.
  m_shared->clock = clock ? std::move(clock) : std::make_shared<calendar_time::CalendarClock>();
}

Instant CalendarViewHandle::now() const { return m_shared->clock->monotonic_now(); }

CalendarViewHandle::Locked CalendarViewHandle::lock() const {
  // The mutex stays held as long as the returned object lives. Calling another locking method of
  // the handle on the same thread meanwhile would deadlock, so keep its scope short.
  return Locked(std::unique_lock(m_shared->mutex), &m_shared->state);
}

ViewHandleState CalendarViewHandle::snapshot() const {
  std::lock_guard g(m_shared->mutex);
  return m_shared->state;
}

bool CalendarViewHandle::pointer_down(Point point, MaybeDay day, const LayoutContext& viewport) {
  const Instant t = now();
  std::lock_guard g(m_shared->mutex);
  auto& s = m_shared->state;
  // Comes before the enabled check, so a press refused while disabled still drops what remained of
  // the previous gesture.
  s.clear_pointer();
  if (!s.selection_enabled) return false;
  if (area_allows(s, point)) {
    // Handles and buttons are tried before the day beneath them. A hit returns without starting a
    // press, so holding a button never becomes a long press.
    if (const auto* target = target_at(s, point)) {
      s.active_target = target->kind;
      s.pointer_point = s.drag_origin = point;
      const auto& anchor = target->kind == SelectionTarget::StartHandle ? s.outline_cache.start_handle_anchor
                           : target->kind == SelectionTarget::EndHandle ? s.outline_cache.end_handle_anchor
                                                                         : std::optional<Rect>{};
      // Keeps the distance from the pointer to the handle's anchor, so a handle grabbed off centre
      // doesn't jump to another day. Buttons have no anchor and keep the zero offset set by
      // `clear_pointer`.
      if (anchor) s.grab_offset = {anchor->x - point.first, anchor->y - point.second};
      return true;
    }
  }
  if (!day) return false;
  s.press_started = t;
  s.press_point = to_points(point, viewport);
  s.pressed_date = day;
  return true;
}

namespace {

// The side not being dragged is the anchor and is read before either end is written, so start
// never passes end. With 10 to 12 March and the end dragged to the 5th, the anchor is the 10th:
// the range becomes 5 to 10 and the drag continues as the start handle. A day equal to the anchor
// gives a one-day range without a swap. With no handle active nothing changes.
void extend_locked(ViewHandleState& s, MaybeDay day) {
  if (!day || !s.range_start) return;
  if (s.active_target == SelectionTarget::EndHandle) {
    const Day anchor = *s.range_start;
    s.range_start = std::min(anchor, *day);
    s.range_end = std::max(anchor, *day);
    if (*day < anchor) s.active_target = SelectionTarget::StartHandle;
  } else if (s.active_target == SelectionTarget::StartHandle && s.range_end) {
    const Day anchor = *s.range_end;
    s.range_start = std::min(anchor, *day);
    s.range_end = std::max(anchor, *day);
    if (anchor < *day) s.active_target = SelectionTarget::EndHandle;
  }
}

}  // namespace

bool CalendarViewHandle::pointer_move(Point point, MaybeDay day, const LayoutContext& viewport) {
  const Instant t = now();
  std::lock_guard g(m_shared->mutex);
  auto& s = m_shared->state;
  // Tested before the long press may fire: a move that is both late and too far, say 20 points
  // after 600 ms, cancels the press instead of selecting.
  if (s.press_started && distance(to_points(point, viewport), s.press_point) > kLongPressSlopPt)
    s.press_started.reset();
  s.fire_long_press(t);
  if (s.active_target != SelectionTarget::StartHandle && s.active_target != SelectionTarget::EndHandle)
    return s.long_press_started;
  s.pointer_point = point;
  // Once set, `drag_moved` stays set until the gesture ends, so returning close to the origin
  // still moves the range. Below 4 points a shaky press on a handle leaves it alone.
  if (s.drag_origin &&
      distance(to_points(point, viewport), to_points(*s.drag_origin, viewport)) >= kDragStartPt)
    s.drag_moved = true;
  if (day && s.drag_moved) extend_locked(s, day);
  return true;
}

bool CalendarViewHandle::pointer_release(Point point) {
  const Instant t = now();
  std::lock_guard g(m_shared->mutex);
  auto& s = m_shared->state;
  // A press held still may get no move at all, so the release has to check for the long press too.
  s.fire_long_press(t);
  const bool target_active = s.active_target != kNoTarget;
  if (target_active && area_allows(s, point)) {
    // A button acts only if the release is over the same kind that was pressed, so sliding off it
    // calls it off.
    if (const auto* target = target_at(s, point); target && target->kind == s.active_target) {
      if (target->kind == SelectionTarget::Confirm) {
        // The range is copied before its start is emptied. An empty `range_start` is what ends the
        // selection for `has_selection` and `extend_locked`; `range_end` keeps its old value.
        // `target` points into the list cleared next, so it must not be read after that.
        s.committed_range = {s.range_start, s.range_end};
        s.range_start.reset();
        s.selection_targets.clear();
      } else if (target->kind == SelectionTarget::Cancel) {
        s.range_start.reset();
        s.selection_targets.clear();
      }
    }
  }
  // Must be worked out before `clear_pointer` wipes both inputs.
  const bool handled = s.long_press_started || target_active;
  s.clear_pointer();
  if (handled) {
    // A release that served the selection must not count as half of a double tap. A short press is
    // not handled and leaves the last tap in place for `register_tap`.
    s.last_tap_at.reset();
    s.double_tapped_date.reset();
    s.changed = true;
  }
  return handled;
}

bool CalendarViewHandle::cancel_pointer() {
  std::lock_guard g(m_shared->mutex);
  auto& s = m_shared->state;
  // A long press that has already fired is no longer pending, so cancelling then returns false,
  // and the range it selected stays.
  const bool was = s.press_started.has_value() || s.active_target != kNoTarget;
  s.clear_pointer();
  return was;
}

void CalendarViewHandle::extend_selection(MaybeDay day) {
  std::lock_guard g(m_shared->mutex);
  extend_locked(m_shared->state, day);
}

std::optional<std::pair<float, Point>> CalendarViewHandle::edge_autoscroll(const Rect& area, float height_px,
                                                                           float scale) {
  const Instant t = now();
  std::lock_guard g(m_shared->mutex);
  auto& s = m_shared->state;
  if ((s.active_target != SelectionTarget::StartHandle && s.active_target != SelectionTarget::EndHandle) ||
      !s.drag_moved || !s.pointer_point)
    return std::nullopt;
  float dt = 0;
  // The first tick has no earlier time and gives a zero step. Later gaps are capped at 50 ms, so a
  // stalled frame scrolls at most 320 * 0.05 = 16 points.
  if (s.autoscroll_tick)
    dt = std::min(std::chrono::duration<float>(t - *s.autoscroll_tick).count(), 0.05f);
  // Stored before the edge test, so calls made away from the edges keep the time current and
  // entering the margin doesn't begin with a long gap.
  s.autoscroll_tick = t;
  // At least 1 px, since the height divides both the margin and the step.
  const float h = std::max(height_px, 1.0f);
  const float m = 2.0f * kEdgeMarginPt * scale / h;
  const float y = s.pointer_point->second;
  float speed = 0;
  if (y > area.max_y() - m)
    speed = -kAutoscrollSpeedPt;
  else if (y < area.min_y() + m)
    speed = kAutoscrollSpeedPt;
  else
    return std::nullopt;
  const float delta = 2.0f * scale * (speed * dt) / h;
  Point probe{s.pointer_point->first + s.grab_offset.first, s.pointer_point->second + s.grab_offset.second};
  probe.first = std::clamp(probe.first, area.min_x(), area.max_x());
  // Keeps the probe a tenth of the margin, 3.2 points, inside the top and bottom edges. The `max`
  // keeps the upper bound from falling below the lower one in a very short area, which
  // `std::clamp` does not allow.
  probe.second = std::clamp(probe.second, area.min_y() + m / 10.0f, std::max(area.max_y() - m / 10.0f, area.min_y() + m / 10.0f));
  return std::pair{delta, probe};
}

Point CalendarViewHandle::to_view_point(Point point) const {
  std::lock_guard g(m_shared->mutex);
  const auto& o = m_shared->state.grab_offset;
  // Outside a handle drag the offset is zero and the point comes back unchanged.
  return {point.first + o.first, point.second + o.second};
}

bool CalendarViewHandle::has_selection() const {
  std::lock_guard g(m_shared->mutex);
  // A press still waiting to become a long press counts as well; `is_idle` ignores it and turns
  // false only once the press fires or a target is held.
  return m_shared->state.press_started.has_value() || m_shared->state.range_start.has_value();
}

bool CalendarViewHandle::is_idle() const {
  std::lock_guard g(m_shared->mutex);
  return !m_shared->state.long_press_started && m_shared->state.active_target == kNoTarget;
}

bool CalendarViewHandle::register_tap(MaybeDay day, Point point, const LayoutContext& viewport) {
  const Instant t = now();
  std::lock_guard g(m_shared->mutex);
  auto& s = m_shared->state;
  const Point p = to_points(point, viewport);
  const auto prev_date = s.last_tap_date;
  const auto prev_point = s.last_tap_point;
  const auto prev_at = s.last_tap_at;
  // Forgotten before the comparison, so a completed pair uses up both taps. A tap that fails to
  // pair is stored below as the first half of the next pair.
  s.last_tap_at.reset();
  const bool pair = prev_at && prev_date == day && t - *prev_at <= kDoubleTapWindow;
  if (pair && distance(prev_point, p) <= kDoubleTapSlopPt) {
    s.double_tapped_date = day;
    s.changed = true;
    return true;
  }
  s.last_tap_date = day;
  s.last_tap_point = p;
  s.last_tap_at = t;
  return false;
}

void CalendarViewHandle::forget_last_tap() {
  std::lock_guard g(m_shared->mutex);
  m_shared->state.last_tap_at.reset();
  m_shared->state.double_tapped_date.reset();
}

void CalendarViewHandle::open_day(Day day) {
  std::lock_guard g(m_shared->mutex);
  auto& s = m_shared->state;
  s.last_tap_at.reset();
  s.double_tapped_date.reset();
  s.opened_date = day;
  s.changed = true;
}

MaybeDay CalendarViewHandle::take_opened_day() {
  std::lock_guard g(m_shared->mutex);
  // Reads and empties in one step under the lock, so a request is handed out once.
  return std::exchange(m_shared->state.opened_date, std::nullopt);
}

void CalendarViewHandle::request_jump_to_today() {
  std::lock_guard g(m_shared->mutex);
  m_shared->state.last_tap_at.reset();
  m_shared->state.double_tapped_date.reset();
  m_shared->state.jump_to_today = true;
}

void CalendarViewHandle::request_show_date(Day day) {
  std::lock_guard g(m_shared->mutex);
  m_shared->state.show_date = day;
}

MaybeDay CalendarViewHandle::take_show_date() {
  std::lock_guard g(m_shared->mutex);
  return std::exchange(m_shared->state.show_date, std::nullopt);
}

void CalendarViewHandle::set_visible_range(Day month, Day first, Day last) {
  std::lock_guard g(m_shared->mutex);
  auto& s = m_shared->state;
  // An unchanged range must not raise the revision or the changed flag, or repeated calls with the
  // same days would each look like a new window to load.
  if (s.visible_range.month == month && s.visible_range.first == first && s.visible_range.last == last) return;
  s.visible_range = {month, first, last};
  s.changed = true;
  // Stops at the largest value instead of wrapping to 0, so a revision never goes backwards.
  if (s.range_revision != std::numeric_limits<std::uint64_t>::max()) ++s.range_revision;
  s.load_window = {s.range_revision, month, month_shifted(first, -2), month_shifted(last, 3)};
}

bool CalendarViewHandle::take_changed() {
  std::lock_guard g(m_shared->mutex);
  return std::exchange(m_shared->state.changed, false);
}

namespace {

// Starts from an empty state and copies back what is not part of the selection: taps, requests,
// the visible range and its load window. Whatever is not listed is dropped, including the
// committed range, the outline cache and the selection area, so a new field that must survive has
// to be added here.
void reset_locked(ViewHandleState& s) {
  ViewHandleState fresh;
  fresh.selection_enabled = s.selection_enabled;
  fresh.last_tap_date = s.last_tap_date;
  fresh.last_tap_point = s.last_tap_point;
  fresh.last_tap_at = s.last_tap_at;
  fresh.load_window = s.load_window;
  fresh.range_revision = s.range_revision;
  fresh.visible_range = s.visible_range;
  fresh.double_tapped_date = s.double_tapped_date;
  fresh.opened_date = s.opened_date;
  fresh.jump_to_today = s.jump_to_today;
  fresh.show_date = s.show_date;
  fresh.changed = s.changed;
  s = std::move(fresh);
}

}  // namespace

void CalendarViewHandle::reset() {
  std::lock_guard g(m_shared->mutex);
  reset_locked(m_shared->state);
}

void CalendarViewHandle::set_selection_enabled(bool enabled) {
  std::lock_guard g(m_shared->mutex);
  // The reset carries the old flag over, so the new value is set after it. Enabling leaves the
  // rest of the state as it is.
  if (!enabled) reset_locked(m_shared->state);
  m_shared->state.selection_enabled = enabled;
}

}  // namespace qim::vantrel_widgets::vantrel_calendar
