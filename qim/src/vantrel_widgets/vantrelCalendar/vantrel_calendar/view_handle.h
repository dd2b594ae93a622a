#pragma once
// The interaction state the month and agenda views share with their page:
// the pending press that may become a long press, the selected day range with
// its handles and buttons, the last tap for double taps, the drag and edge
// auto-scroll timing, the day asked to be opened, and the visible range the
// page loads events for. One shared record behind one mutex; every operation
// locks for its own work only.
// Points are in the widget's layout units; distances meant for the user are
// converted to points with the viewport. Time comes from the injected clock.

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "vantrel_widgets/vantrelCalendar/vantrel_calendar/calendar_day.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar/month/range_geometry.h"
#include "calendar_time/calendar_clock.h"
#include "vantrel_controller/widget/widget_types.h"

namespace qim::vantrel_widgets::vantrel_calendar {

using Point = std::pair<float, float>;

/// A hit rectangle of the range selection (layout units).
struct SelectionTarget {
  enum Kind : std::uint8_t { StartHandle = 0, EndHandle = 1, Confirm = 2, Cancel = 3 };
  std::uint8_t kind = 0;
  float cx = 0, cy = 0, width = 0, height = 0;
  bool contains(Point p) const;
};

inline constexpr std::uint8_t kNoTarget = 255;

struct LoadWindow {
  std::uint64_t revision = 0;
  MaybeDay month, from, to;
};

struct VisibleRange {
  MaybeDay month, first, last;
};

struct ViewHandleState {
  std::vector<SelectionTarget> selection_targets;
  RangeOutlineCache outline_cache;
  std::optional<Instant> press_started;
  Point press_point{};  // points
  MaybeDay pressed_date;
  std::optional<Instant> selection_shown_at;
  std::optional<Instant> autoscroll_tick;
  MaybeDay range_start, range_end;
  std::pair<MaybeDay, MaybeDay> committed_range;
  Point grab_offset{};
  float label_offset = 0;         // buttons' distance below the start cell's top, logical px
  MaybeDay label_for;             // the range start the offset was computed for
  std::optional<Point> pointer_point;
  std::optional<Point> drag_origin;
  std::optional<Rect> selection_area;
  bool selection_enabled = false;
  bool long_press_started = false;
  bool drag_moved = false;
  std::uint8_t active_target = kNoTarget;
  MaybeDay last_tap_date;
  Point last_tap_point{};
  std::optional<Instant> last_tap_at;
  LoadWindow load_window;
  std::uint64_t range_revision = 0;
  VisibleRange visible_range;
  MaybeDay double_tapped_date;
  /// A day whose "+N more" count was tapped: the page shows that day's events.
  MaybeDay opened_date;
  bool jump_to_today = false;
  /// A day another view stood on, for this one to bring into view on its
  /// next paint, each view in its own way.
  MaybeDay show_date;
  bool changed = false;

  /// Fires a press held 550 ms or more as a one-day range; true when it fired.
  bool fire_long_press(Instant now);
  void clear_pointer();
};

class CalendarViewHandle {
 public:
  /// `clock` defaults to the system clocks.
  explicit CalendarViewHandle(std::shared_ptr<const calendar_time::CalendarClock> clock = {});

  bool pointer_down(Point point, MaybeDay day, const LayoutContext& viewport);
  bool pointer_move(Point point, MaybeDay day, const LayoutContext& viewport);
  bool pointer_release(Point point);
  bool cancel_pointer();
  void extend_selection(MaybeDay day);
  /// A scroll step (layout units) and the probe point while a handle is dragged near an edge.
  std::optional<std::pair<float, Point>> edge_autoscroll(const Rect& area, float height_px, float scale);
  Point to_view_point(Point point) const;
  bool has_selection() const;
  bool is_idle() const;
  bool register_tap(MaybeDay day, Point point, const LayoutContext& viewport);
  void forget_last_tap();
  /// Asks the page to show `day`'s events; a tap pending as the first half
  /// of a double tap is forgotten.
  void open_day(Day day);
  /// The day asked for by `open_day`, once.
  MaybeDay take_opened_day();
  void request_jump_to_today();
  /// Asks the view to bring `day` into view on its next paint.
  void request_show_date(Day day);
  /// The day asked for by `request_show_date`, once.
  MaybeDay take_show_date();
  void set_visible_range(Day month, Day first, Day last);
  bool take_changed();
  void reset();
  void set_selection_enabled(bool enabled);

  /// The state locked for the month view's paint and the outline painter.
  class Locked {
   public:
    ViewHandleState& operator*() { return *m_state; }
    ViewHandleState* operator->() { return m_state; }

   private:
    friend class CalendarViewHandle;
    Locked(std::unique_lock<std::mutex> lock, ViewHandleState* state) : m_lock(std::move(lock)), m_state(state) {}
    std::unique_lock<std::mutex> m_lock;
    ViewHandleState* m_state;
  };
  Locked lock() const;
  /// A copy of the state, for pages and tests.
  ViewHandleState snapshot() const;
  Instant now() const;

 private:
  struct Shared {
    std::mutex mutex;
    ViewHandleState state;
    std::shared_ptr<const calendar_time::CalendarClock> clock;
  };
  std::shared_ptr<Shared> m_shared;
};

/// A layout point in points (device-independent pixels).
Point to_points(Point p, const LayoutContext& viewport);

}  // namespace qim::vantrel_widgets::vantrel_calendar
